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
  // Sized once from the file, so that a text of one huge line is not held
  // at twice its size. A file that cannot seek (a pipe) is read as it comes.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.clear();
  in.seekg(0, std::ios::beg);
  in.clear();
  if (size > 0) g_text.reserve(g_text.size() + static_cast<size_t>(size) + 1);
  std::string line;
  while (std::getline(in, line)) {
    g_text += line;
    g_text += "\n";
  }
  in.close();
  return 0;
}
