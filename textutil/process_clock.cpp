// Process age from the kernel's own record of when the process started.
#include "textutil/process_clock.h"

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <climits>
#include <cstddef>
#include <fstream>
#include <string>

namespace textutil::detail {
namespace {

// Taken during static initialisation, before main, for systems without /proc.
const std::chrono::steady_clock::time_point g_fallbackStart = std::chrono::steady_clock::now();

constexpr int kStartTimeField = 22;

// -1 when /proc, the tick rate or the boot clock cannot be read.
long long MillisecondsFromProc() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  const long long ticks = StartTicksFromStat(line);
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticks < 0 || ticks_per_second <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  if (ticks > LLONG_MAX / 1000) return -1;
  const long long start_ms = ticks * 1000 / ticks_per_second;
  const long long now_ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return now_ms >= start_ms ? now_ms - start_ms : -1;
}

}  // namespace

long long StartTicksFromStat(std::string_view stat_line) {
  // Field 2 is the command name in parentheses and may itself hold spaces and
  // ')', so counting starts after the last ')', which closes field 2.
  const std::size_t close = stat_line.rfind(')');
  if (close == std::string_view::npos) return -1;
  std::size_t pos = close + 1;
  for (int field = 3;; ++field) {
    while (pos < stat_line.size() && stat_line[pos] == ' ') ++pos;
    if (pos >= stat_line.size()) return -1;
    std::size_t end = stat_line.find(' ', pos);
    if (end == std::string_view::npos) end = stat_line.size();
    if (field == kStartTimeField) {
      long long ticks = -1;
      const char* first = stat_line.data() + pos;
      const char* last = stat_line.data() + end;
      const auto [ptr, ec] = std::from_chars(first, last, ticks);
      return ec == std::errc() && ptr == last && ticks >= 0 ? ticks : -1;
    }
    pos = end;
  }
}

long long MillisecondsSinceProcessStart() {
  const long long from_proc = MillisecondsFromProc();
  if (from_proc >= 0) return from_proc;
  const auto elapsed = std::chrono::steady_clock::now() - g_fallbackStart;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

}  // namespace textutil::detail
