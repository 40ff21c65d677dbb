// test_quorl_dll: runs the analysis library's batch entry, then every test,
// in the working folder, writing test_log.txt and the XML documents there.
// Command-line arguments are ignored.
#include <cstdlib>
#include <iostream>

#include "driver/driver_tests.h"
#include "driver/globals.h"
#include "driver/run_sequence.h"

int main() {
  TestMain2();
  if (!g_log) {
    std::cerr << "can not open test_log.txt" << std::endl;
    // Status 1 so that a script running the driver sees the failure;
    // std::exit still runs the orderly shut-down of the static objects.
    std::exit(1);
  }
  ReadTestText();
  RunTestSequence();
  g_log.close();
  return 0;
}
