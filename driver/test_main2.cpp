/*
 * Runs the batch entry on fixed file names, relative to the working folder.
 */
#include "analysis/quorl_dll.h"
#include "driver/driver_tests.h"

int TestMain2() { return main2("test.txt", "test_main2.xml", "quorl_modules_to_do.conf"); }
