// What the benchmarks read of the process: resident memory and elapsed time.
#ifndef QUORL_BENCH_BENCH_CLOCK_H_
#define QUORL_BENCH_BENCH_CLOCK_H_

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace quorl::bench {

// Resident memory now, in MB (VmRSS; 0 where /proc is not there).
inline double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace quorl::bench

#endif  // QUORL_BENCH_BENCH_CLOCK_H_
