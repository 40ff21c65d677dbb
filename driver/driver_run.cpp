#include "driver/driver_run.h"

#include <cstdlib>
#include <iostream>

#include "driver/driver_tests.h"
#include "driver/globals.h"
#include "driver/run_sequence.h"

int RunDriver() {
  TestMain2();
  if (!g_log) {
    std::cerr << "can not open test_log.txt" << std::endl;
    // std::exit still runs the orderly shut-down of the static objects.
    std::exit(kRunStopped);
  }
  ReadTestText();
  RunTestSequence();
  g_log.close();
  return 0;
}
