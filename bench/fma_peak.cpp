// The core's float32 FMA peak, measured: independent chains of vector FMAs
// that never leave the registers, built for AVX2+FMA (the fast kernels' best
// instruction set on x86-64).
#include "bench/fma_peak.h"

#include <chrono>

namespace quorl_bench {
namespace {

typedef float V8 __attribute__((vector_size(32)));

__attribute__((target("avx2,fma"), noinline)) float FmaChains(long iterations) {
  // Ten chains: enough in flight to cover the FMA latency on two pipes.
  V8 acc[10];
  for (int i = 0; i < 10; ++i) acc[i] = V8{} + static_cast<float>(i) * 1e-3f;
  const V8 mul = V8{} + 0.999999f;
  const V8 add = V8{} + 1e-6f;
  for (long n = 0; n < iterations; ++n) {
    for (int i = 0; i < 10; ++i) acc[i] = __builtin_ia32_vfmaddps256(acc[i], mul, add);
  }
  V8 sum = V8{};
  for (int i = 0; i < 10; ++i) sum += acc[i];
  return sum[0] + sum[7];
}

}  // namespace

double MeasureFmaPeakFlops() {
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) return 0;
  const long iterations = 50'000'000;
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    volatile float sink = FmaChains(iterations);
    (void)sink;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double flops = static_cast<double>(iterations) * 10 * 8 * 2 / seconds;
    if (flops > best) best = flops;
  }
  return best;
}

}  // namespace quorl_bench
