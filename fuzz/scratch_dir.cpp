/*
 * Hands out paths in one temporary folder per process and reads and writes files there, aborting
 * on failure. The first path request creates the folder and registers its removal at exit. Each
 * requested name is remembered, because the removal deletes just those names and then the folder.
 */
#include "fuzz/scratch_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "fuzz/fuzz_check.h"

namespace quorl_fuzz {
namespace {

// Never destroyed: the exit handler that removes the folder reads both.
std::set<std::string>& Names() {
  static auto* names = new std::set<std::string>;
  return *names;
}

// Left behind after a crash, for a look at the files; removed on a normal exit.
void RemoveFolder();

const std::string& Folder() {
  static const std::string* folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/quorl_fuzz_XXXXXX";
    // mkdtemp writes the chosen name over the X characters in place, so pattern holds the real
    // path afterwards.
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
    std::atexit(RemoveFolder);
    return new std::string(pattern);
  }();
  return *folder;
}

void RemoveFolder() {
  for (const std::string& name : Names()) unlink((Folder() + "/" + name).c_str());
  // rmdir removes only an empty folder, so a file whose name never went through ScratchPath keeps
  // the folder in place.
  rmdir(Folder().c_str());
}

}  // namespace

std::string ScratchPath(const char* name) {
  Names().insert(name);
  return Folder() + "/" + name;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so a late write error shows in the check below.
  out.close();
  FUZZ_CHECK(out.good(), "cannot write a scratch file");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  FUZZ_CHECK(in.good(), "cannot read a scratch file");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quorl_fuzz
