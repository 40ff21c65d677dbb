// The driver's whole run, as main performs it, and the exit statuses it ends with.
#ifndef QUORL_DRIVER_DRIVER_RUN_H_
#define QUORL_DRIVER_DRIVER_RUN_H_

// The log or the text could not be opened, or the run stopped on an error.
inline constexpr int kRunStopped = 1;

// A library call the driver checks failed (see call_failures.h), or the log
// could not be written whole: one line on stderr says so.
inline constexpr int kRunFailed = 2;

// TestMain2, the log check, ReadTestText and the ten tests; closes g_log.
// Returns 0, or kRunFailed after its one line on stderr. Ends the process
// with kRunStopped when the log or test.txt cannot be opened; lets
// exceptions through to its caller.
int RunDriver();

#endif  // QUORL_DRIVER_DRIVER_RUN_H_
