// The float32 FMA peak of one core, measured by a register-only loop.
#ifndef QUORL_BENCH_FMA_PEAK_H_
#define QUORL_BENCH_FMA_PEAK_H_

namespace quorl_bench {

// Floating-point operations per second (an FMA counts two) of one thread
// issuing nothing but 8-wide FMAs; 0 when the CPU lacks AVX2 and FMA.
double MeasureFmaPeakFlops();

}  // namespace quorl_bench

#endif  // QUORL_BENCH_FMA_PEAK_H_
