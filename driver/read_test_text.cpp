#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>

#include "driver/driver_run.h"
#include "driver/driver_tests.h"
#include "driver/globals.h"

namespace {

// The size a regular file reports is only a hint: a file may grow or
// shrink while it is read.
constexpr std::size_t kMaxSizeHint = std::size_t{1} << 30;
// The largest text the library builds a document from (its records count
// bytes in 31 bits): a larger test.txt could never be analysed, so it is
// refused like an unreadable one before gigabytes are read for nothing.
constexpr unsigned long long kMaxTextBytes = (1ULL << 31) - 1;
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;

// Closes the file however the reading ends, an allocation failure included.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() { close(fd_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

[[noreturn]] void CannotOpen() {
  std::cerr << "can not open: test.txt" << std::endl;
  // Not 0: a script running the driver must see that nothing ran.
  // std::exit still destroys g_log, which flushes and closes the log file.
  std::exit(kRunStopped);
}

// Reserves room for the text when that is possible; without it the text is
// read all the same, only with more copying.
void ReserveHint(const struct stat& info) {
  if (info.st_size <= 0) return;
  const auto size = static_cast<unsigned long long>(info.st_size);
  const std::size_t hint = size < kMaxSizeHint ? static_cast<std::size_t>(size) : kMaxSizeHint;
  try {
    g_text.reserve(g_text.size() + hint + 1);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

}  // namespace

int ReadTestText() {
  // Only a regular file holds the text: a folder, a device (/dev/zero,
  // /dev/null, a terminal) or a pipe is refused like a missing file. A pipe
  // could feed only one of the readers of test.txt (main2, then this, then
  // every test that builds from it) and leave the others blocked or empty.
  // The open does not wait for a pipe's writer or a device, and the type is
  // asked of what was opened, so nothing can be swapped in between.
  const int fd = open("test.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) CannotOpen();
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<unsigned long long>(info.st_size) > kMaxTextBytes) {
    close(fd);
    CannotOpen();
  }
  const FileCloser closer(fd);
  ReserveHint(info);
  // Every line followed by exactly one '\n': the bytes as they are, and a
  // '\n' after a last line that has none. A read error ends the text where
  // it stands, as it ended the line reader of a file stream.
  std::string chunk(kChunkBytes, '\0');
  char last = '\n';
  while (true) {
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (g_text.size() + static_cast<std::size_t>(got) > kMaxTextBytes) {
      g_text.clear();
      CannotOpen();  // it grew past what a document holds while it was read
    }
    g_text.append(chunk.data(), static_cast<std::size_t>(got));
    last = chunk[static_cast<std::size_t>(got) - 1];
  }
  if (last != '\n') g_text += '\n';
  return 0;
}
