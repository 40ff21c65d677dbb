/*
 * Reads, writes and probes files and makes temporary folders. Trouble goes to SupportFailure,
 * which ends a fuzz run but lets a test go on, so the code after such a report must still cope.
 */
#include "tests/support/files.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tests/support/support_failure.h"

namespace quorl::testing {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SupportFailure("cannot read " + path);
    return "";
  }
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) SupportFailure("cannot read all of " + path);
  return bytes;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check below also catches an error that shows up when the
  // last bytes go out.
  out.close();
  if (!out) SupportFailure("cannot write " + path);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

ScratchFolder::ScratchFolder(const std::string& parent, const std::string& prefix) {
  std::string pattern = parent + "/" + prefix + ".XXXXXX";
  // mkdtemp replaces the X's in place, so pattern must be writable and afterwards holds the real
  // name.
  if (mkdtemp(pattern.data()) == nullptr) {
    SupportFailure("cannot make a folder " + pattern + ": " + std::strerror(errno));
    return;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(pattern, error);
  path_ = error ? pattern : absolute.lexically_normal().string();
}

ScratchFolder::~ScratchFolder() {
  // Empty when the folder was not made, so there is nothing to remove.
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quorl::testing
