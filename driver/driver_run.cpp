#include "driver/driver_run.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include "driver/call_failures.h"
#include "driver/driver_tests.h"
#include "driver/globals.h"
#include "driver/run_sequence.h"

int RunDriver() {
  SetCurrentStep("TestMain2");
  TestMain2();
  if (!g_log) {
    std::cerr << "can not open test_log.txt" << std::endl;
    // std::exit still runs the orderly shut-down of the static objects.
    std::exit(kRunStopped);
  }
  ReadTestText();
  RunTestSequence();
  g_log.close();
  // The log, its messages and every test are as they always were; only the
  // end tells whether the run did what it was asked to. A write that failed
  // part-way, or the close, leaves the stream failed.
  const std::string summary = FailureSummary(RunCallFailures(), !g_log.fail());
  if (summary.empty()) return 0;
  std::cerr << summary << std::endl;
  return kRunFailed;
}
