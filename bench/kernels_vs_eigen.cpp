// The network's matrix products on one thread: our kernels (the fast set
// the CPU gets, and the plain reference) against Eigen's float GEMM on the
// same row-major operands, at the shapes the network runs: a group of 1,024
// characters through the first and second layers' input projections and
// the emission, and a lockstep GRU step over 64 sequences.
//
// Eigen's product is faster here, but what it gives a row depends on the
// other rows of the call (its blocking follows the matrix's size), so that
// sentences batched otherwise (another thread count, a memo hit) would get
// other labels; our tiles compute every row alike whatever the batch, which
// the tests of batching and of thread counts hold them to.
//
//   kernels_vs_eigen [google-benchmark flags]
#include <benchmark/benchmark.h>

#include <Eigen/Core>

#include <random>
#include <vector>

#include "engine/network/kernels.h"

namespace {

using RowMajor = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

struct Operands {
  Operands(size_t m, size_t k, size_t n) : m(m), k(k), n(n), a(m * k), b(k * n), bias(n), c(m * n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (float& v : a) v = value(rng);
    for (float& v : b) v = value(rng);
    for (float& v : bias) v = value(rng);
  }
  size_t m, k, n;
  std::vector<float> a, b, bias, c;
};

void SetCounters(benchmark::State& state, const Operands& o) {
  state.counters["GFLOP/s"] = benchmark::Counter(2.0 * o.m * o.k * o.n * state.iterations() / 1e9,
                                                 benchmark::Counter::kIsRate);
}

void Ours(benchmark::State& state, const quorl::network::KernelSet& kernels) {
  Operands o(state.range(0), state.range(1), state.range(2));
  for (auto _ : state) {
    kernels.gemm(o.m, o.k, o.n, o.a.data(), o.k, o.b.data(), o.n, o.bias.data(), o.c.data(), o.n);
    benchmark::DoNotOptimize(o.c.data());
  }
  SetCounters(state, o);
}

void OursFast(benchmark::State& state) { Ours(state, quorl::network::FastKernels()); }
void OursReference(benchmark::State& state) { Ours(state, quorl::network::ReferenceKernels()); }

void EigenGemm(benchmark::State& state) {
  Operands o(state.range(0), state.range(1), state.range(2));
  Eigen::Map<const RowMajor> a(o.a.data(), o.m, o.k), b(o.b.data(), o.k, o.n);
  Eigen::Map<const Eigen::RowVectorXf> bias(o.bias.data(), o.n);
  Eigen::Map<RowMajor> c(o.c.data(), o.m, o.n);
  for (auto _ : state) {
    c.noalias() = a * b;
    c.rowwise() += bias;
    benchmark::DoNotOptimize(o.c.data());
  }
  SetCounters(state, o);
}

// rows, inner, columns: the projections of layer 1 and 2, the emission
// (57 labels padded to 64), a GRU step's recurrent product over 64 rows.
void Shapes(benchmark::internal::Benchmark* b) {
  b->Args({1024, 128, 768})->Args({1024, 256, 768})->Args({1024, 256, 64})->Args({64, 128, 384});
}

BENCHMARK(OursFast)->Apply(Shapes);
BENCHMARK(OursReference)->Apply(Shapes);
BENCHMARK(EigenGemm)->Apply(Shapes);

}  // namespace

BENCHMARK_MAIN();
