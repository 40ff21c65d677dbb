// The arithmetic of the lexical-analysis network: a matrix product, one GRU
// step over a batch of rows, one Viterbi step. Two implementations with one
// contract: the plain reference (scalar loops, the C library's exp) and the
// fast one compiled for each instruction set, chosen for the CPU at run time.
#ifndef QUORL_ENGINE_NETWORK_KERNELS_H_
#define QUORL_ENGINE_NETWORK_KERNELS_H_

#include <cstddef>
#include <cstdint>

namespace quorl::network {

// Width of a GRU state.
inline constexpr size_t kHidden = 128;
// Floats of scratch GruStep needs per row.
inline constexpr size_t kGruScratchPerRow = 4 * kHidden;

struct KernelSet {
  const char* name;
  // c[m×n] = a[m×k]·b[k×n] (+ bias[n] when not null), all row-major with the
  // given row strides in floats; n is a multiple of 16.
  void (*gemm)(size_t m, size_t k, size_t n, const float* a, size_t lda, const float* b,
               size_t ldb, const float* bias, float* c, size_t ldc);
  // One step of a GRU over rows sequences at once. w is the GRU weight as
  // saved: a [H×2H] block (update, reset) then an [H×H] block (candidate).
  // p[i] is row i's input projection with both biases (3H: update, reset,
  // candidate), h its state (rows×H, updated in place), out[i] where its new
  // state is also written. scratch holds rows×kGruScratchPerRow floats.
  void (*gru_step)(size_t rows, const float* w, const float* const* p, float* h,
                   float* const* out, float* scratch);
  // The element-wise halves of a step of a GRU of any width g (a multiple
  // of 8) over one row, around its two products, with the same cell:
  // gru_gates sets kept[0, 2g) = sigmoid(p + gates) (update, reset) and
  // reset = kept[g, 2g) ⊙ h; gru_update, once candidate = reset·W_c, keeps
  // c = tanh(p[2g, 3g) + candidate) at kept[2g, 3g) and sets
  // h = h − u⊙h + u⊙c, copied to out.
  void (*gru_gates)(size_t g, const float* p, const float* gates, const float* h, float* kept,
                    float* reset);
  void (*gru_update)(size_t g, const float* p, const float* candidate, float* kept, float* h,
                     float* out);
  // alpha[i] = max_j(prev[j] + trans[j·labels + i]) + emission[i], with
  // back[i] the j of the maximum, the lowest j on a tie; labels <= 64.
  void (*viterbi_step)(size_t labels, const float* prev, const float* trans,
                       const float* emission, float* alpha, uint8_t* back);
};

// The plain scalar implementation, the yardstick of the fast one.
const KernelSet& ReferenceKernels();
// The fastest implementation this CPU runs (AVX2 with FMA, or SSE2).
const KernelSet& FastKernels();
// The fast implementation built for any x86-64 (SSE2), whatever the CPU.
const KernelSet& BaselineKernels();

}  // namespace quorl::network

#endif  // QUORL_ENGINE_NETWORK_KERNELS_H_
