/*
 * Passes main2's status through Checked, so a non-zero one is tallied.
 */
#include "analysis/quorl_dll.h"
#include "driver/call_failures.h"
#include "driver/driver_tests.h"

int TestMain2() {
  return Checked("main2", nullptr,
                 main2("test.txt", "test_main2.xml", "quorl_modules_to_do.conf"));
}
