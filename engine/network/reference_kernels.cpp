// Straight loops in the order the formulas read, to check the fast kernels by.
#include <cmath>

#include "engine/network/kernels.h"
#include "engine/network/network_math.h"

namespace quorl::network {
namespace {

// Each output element is the dot product of a row of a and a column of b. The strides count floats
// between row starts, so a block of a wider matrix works too. The bias holds one value per column
// and is added once per row; null means none. With k = 0 a row is just the bias, or zeros.
void Gemm(size_t m, size_t k, size_t n, const float* a, size_t lda, const float* b, size_t ldb,
          const float* bias, float* c, size_t ldc) {
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = 0; j < n; ++j) {
      float sum = 0;
      for (size_t p = 0; p < k; ++p) sum += a[i * lda + p] * b[p * ldb + j];
      c[i * ldc + j] = bias != nullptr ? sum + bias[j] : sum;
    }
  }
}

float Sigmoid(float x) { return 1.0f / (1.0f + std::exp(-ClipSigmoidInput(x))); }
float Tanh(float x) { return 2.0f / (1.0f + std::exp(ClipTanhExponent(-2.0f * x))) - 1.0f; }

// p[i] points at 3H input projections for row i: update, reset, then candidate. The weights hold
// an H by 2H gate block, whose rows interleave update and reset columns, then an H by H candidate
// block.
void GruStep(size_t rows, const float* w, const float* const* p, float* h, float* const* out,
             float*) {
  constexpr size_t H = kHidden;
  const float* w_gates = w;
  const float* w_cand = w + 2 * H * H;
  for (size_t i = 0; i < rows; ++i) {
    float* hi = h + i * H;
    float u[H], r[H], rh[H], next[H];
    for (size_t j = 0; j < H; ++j) {
      float su = 0, sr = 0;
      for (size_t q = 0; q < H; ++q) {
        su += hi[q] * w_gates[q * 2 * H + j];
        sr += hi[q] * w_gates[q * 2 * H + H + j];
      }
      u[j] = Sigmoid(p[i][j] + su);
      r[j] = Sigmoid(p[i][H + j] + sr);
    }
    for (size_t j = 0; j < H; ++j) rh[j] = r[j] * hi[j];
    for (size_t j = 0; j < H; ++j) {
      float sc = 0;
      for (size_t q = 0; q < H; ++q) sc += rh[q] * w_cand[q * H + j];
      const float c = Tanh(p[i][2 * H + j] + sc);
      // The update gate blends old state and candidate: h = 0.5, u = 0.25, c = -0.5 gives 0.5 -
      // 0.125 - 0.125 = 0.25.
      next[j] = hi[j] - u[j] * hi[j] + u[j] * c;
    }
    for (size_t j = 0; j < H; ++j) hi[j] = out[i][j] = next[j];
  }
}

// Takes the matrix product with the old state as input, and must run before GruUpdate overwrites
// h. The gated state in reset feeds the candidate product.
void GruGates(size_t g, const float* p, const float* gates, const float* h, float* kept,
              float* reset) {
  for (size_t j = 0; j < 2 * g; ++j) kept[j] = Sigmoid(p[j] + gates[j]);
  for (size_t j = 0; j < g; ++j) reset[j] = kept[g + j] * h[j];
}

void GruUpdate(size_t g, const float* p, const float* candidate, float* kept, float* h,
               float* out) {
  for (size_t j = 0; j < g; ++j) {
    const float c = Tanh(p[2 * g + j] + candidate[j]);
    kept[2 * g + j] = c;
    h[j] = out[j] = h[j] - kept[j] * h[j] + kept[j] * c;
  }
}

// trans[j * labels + i] scores moving from label j to i. Ties keep the lowest j. There must be at
// least one label, and at most 256 fit in back.
void ViterbiStep(size_t labels, const float* prev, const float* trans, const float* emission,
                 float* alpha, uint8_t* back) {
  for (size_t i = 0; i < labels; ++i) {
    size_t best = 0;
    float best_score = prev[0] + trans[i];
    for (size_t j = 1; j < labels; ++j) {
      const float score = prev[j] + trans[j * labels + i];
      if (score > best_score) {
        best_score = score;
        best = j;
      }
    }
    alpha[i] = best_score + emission[i];
    back[i] = static_cast<uint8_t>(best);
  }
}

}  // namespace

const KernelSet& ReferenceKernels() {
  static const KernelSet kSet = {"reference", Gemm, GruStep, GruGates, GruUpdate, ViterbiStep};
  return kSet;
}

}  // namespace quorl::network
