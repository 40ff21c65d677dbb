// The whole content of a file as bytes; empty when it cannot be read.
#ifndef QUORL_TESTS_DRIVER_FILE_BYTES_H_
#define QUORL_TESTS_DRIVER_FILE_BYTES_H_

#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif  // QUORL_TESTS_DRIVER_FILE_BYTES_H_
