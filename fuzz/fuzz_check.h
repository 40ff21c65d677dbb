// A failed invariant in a fuzz target: says which, then aborts, so that
// libFuzzer records the input as a crash.
#ifndef QUORL_FUZZ_FUZZ_CHECK_H_
#define QUORL_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                        \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: invariant failed: %s (%s)\n", __FILE__, __LINE__, what, \
                   #condition);                                                            \
      std::abort();                                                                        \
    }                                                                                      \
  } while (false)

#endif  // QUORL_FUZZ_FUZZ_CHECK_H_
