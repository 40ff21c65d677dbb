#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "driver/driver_tests.h"
#include "driver/globals.h"

int ReadTestText() {
  std::ifstream in("test.txt");
  if (!in.is_open()) {
    std::cerr << "can not open: test.txt" << std::endl;
    // Status 1, not 0: a script running the driver must see that nothing ran.
    // std::exit still destroys g_log, which flushes and closes the log file.
    std::exit(1);
  }
  // getline delivers a last line without a final newline too, and none for
  // a trailing newline, so every line gets exactly one '\n' here.
  std::string line;
  while (std::getline(in, line)) {
    g_text += line;
    g_text += "\n";
  }
  in.close();
  return 0;
}
