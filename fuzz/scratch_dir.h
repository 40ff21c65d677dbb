// A private folder per fuzzing process for the files the library reads and
// writes, made on first use and reused by every input.
#ifndef QUORL_FUZZ_SCRATCH_DIR_H_
#define QUORL_FUZZ_SCRATCH_DIR_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorl_fuzz {

// The path of name inside the process's folder; aborts if no folder can be made.
std::string ScratchPath(const char* name);

// Replaces the file's contents; aborts on failure (the disk is not under test).
void WriteFile(const std::string& path, const uint8_t* data, size_t size);

// The file's whole contents; aborts when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace quorl_fuzz

#endif  // QUORL_FUZZ_SCRATCH_DIR_H_
