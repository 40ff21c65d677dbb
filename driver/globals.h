// The driver's two pieces of process-wide state.
#ifndef QUORL_DRIVER_GLOBALS_H_
#define QUORL_DRIVER_GLOBALS_H_

#include <fstream>
#include <string>

// The log: opened on "test_log.txt" (truncated) before main runs; every test
// writes here and only here. Check its state once, after TestMain2.
extern std::ofstream g_log;

// The bytes of "test.txt", each line followed by exactly one '\n'; filled
// once by ReadTestText.
extern std::string g_text;

#endif  // QUORL_DRIVER_GLOBALS_H_
