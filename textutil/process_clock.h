// Wall-clock time since the process started, as the operating system counts
// it, so that the first measurement is not taken as the start.
#ifndef QUORL_TEXTUTIL_PROCESS_CLOCK_H_
#define QUORL_TEXTUTIL_PROCESS_CLOCK_H_

#include <string_view>

namespace textutil::detail {

// The start time (field 22, clock ticks since boot) from one line of
// /proc/<pid>/stat; -1 when the line does not hold a valid one.
long long StartTicksFromStat(std::string_view stat_line);

// Whole milliseconds since this process started. Read from /proc/self/stat
// against the boot clock; where that fails, counted from this library's static
// initialisation. Never negative.
long long MillisecondsSinceProcessStart();

}  // namespace textutil::detail

#endif  // QUORL_TEXTUTIL_PROCESS_CLOCK_H_
