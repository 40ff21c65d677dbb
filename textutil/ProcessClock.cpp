// Process age from the kernel's own record of when the process started.
#include "textutil/ProcessClock.h"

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
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticks < 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  if (ticks > LLONG_MAX / 1000) return -1;
  const long long startMs = ticks * 1000 / ticksPerSecond;
  const long long nowMs = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return nowMs >= startMs ? nowMs - startMs : -1;
}

}  // namespace

long long StartTicksFromStat(std::string_view statLine) {
  // Field 2 is the command name in parentheses and may itself hold spaces and
  // ')', so counting starts after the last ')', which closes field 2.
  const std::size_t close = statLine.rfind(')');
  if (close == std::string_view::npos) return -1;
  std::size_t pos = close + 1;
  for (int field = 3;; ++field) {
    while (pos < statLine.size() && statLine[pos] == ' ') ++pos;
    if (pos >= statLine.size()) return -1;
    std::size_t end = statLine.find(' ', pos);
    if (end == std::string_view::npos) end = statLine.size();
    if (field == kStartTimeField) {
      long long ticks = -1;
      const char* first = statLine.data() + pos;
      const char* last = statLine.data() + end;
      const auto [ptr, ec] = std::from_chars(first, last, ticks);
      return ec == std::errc() && ptr == last && ticks >= 0 ? ticks : -1;
    }
    pos = end;
  }
}

long long MillisecondsSinceProcessStart() {
  const long long fromProc = MillisecondsFromProc();
  if (fromProc >= 0) return fromProc;
  const auto elapsed = std::chrono::steady_clock::now() - g_fallbackStart;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

}  // namespace textutil::detail
