// The ten tests in the order the driver runs them, after TestMain2, the log
// check and ReadTestText.
#ifndef QUORL_DRIVER_RUN_SEQUENCE_H_
#define QUORL_DRIVER_RUN_SEQUENCE_H_

#include <array>

struct TestStep {
  const char* name;
  int (*run)();
};

extern const std::array<TestStep, 10> kTestSequence;

// Runs every test of kTestSequence in order; results are ignored, so a
// failing test never stops or changes the sequence.
void RunTestSequence();

#endif  // QUORL_DRIVER_RUN_SEQUENCE_H_
