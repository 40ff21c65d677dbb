// A failed check in a fuzz target goes to SupportFailure, which aborts in a
// fuzz target, so that libFuzzer records the input as a crash: the place,
// then what failed.
#ifndef QUORL_FUZZ_FUZZ_CHECK_H_
#define QUORL_FUZZ_FUZZ_CHECK_H_

#include <string>

#include "tests/support/support_failure.h"

#define FUZZ_CHECK(condition, what)                                                          \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      quorl::testing::SupportFailure(std::string(__FILE__ ":") + std::to_string(__LINE__) +  \
                                     ": invariant failed: " + (what) + " (" #condition ")"); \
    }                                                                                        \
  } while (false)

// What a check of tests/support found ("" when all holds), as a crash that
// names it.
inline void FuzzExpectNoProblems(const std::string& problems, const char* check) {
  if (!problems.empty()) quorl::testing::SupportFailure(std::string(check) + ":\n" + problems);
}

#endif  // QUORL_FUZZ_FUZZ_CHECK_H_
