// test_quorl_dll: runs the analysis library's batch entry, then every test,
// in the working folder, writing test_log.txt and the XML documents there.
// Command-line arguments are ignored.
#include <exception>
#include <iostream>
#include <new>

#include "driver/driver_run.h"

int main() {
  // Nothing the run throws (memory for a huge text, say) may end the process
  // in an abort: it ends in one line and the status of a run that stopped.
  try {
    return RunDriver();
  } catch (const std::bad_alloc&) {
    std::cerr << "test_quorl_dll: out of memory, the run stopped" << std::endl;
  } catch (const std::exception& error) {
    std::cerr << "test_quorl_dll: the run stopped: " << error.what() << std::endl;
  } catch (...) {
    std::cerr << "test_quorl_dll: the run stopped on an unknown error" << std::endl;
  }
  return kRunStopped;
}
