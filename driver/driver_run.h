// The driver's whole run, as main performs it, and the exit statuses it ends with.
#ifndef QUORL_DRIVER_DRIVER_RUN_H_
#define QUORL_DRIVER_DRIVER_RUN_H_

// The log or the text could not be opened, or the run stopped on an error.
inline constexpr int kRunStopped = 1;

// TestMain2, the log check, ReadTestText and the ten tests; closes g_log.
// Returns 0. Ends the process with kRunStopped when the log or test.txt
// cannot be opened; lets exceptions through to its caller.
int RunDriver();

#endif  // QUORL_DRIVER_DRIVER_RUN_H_
