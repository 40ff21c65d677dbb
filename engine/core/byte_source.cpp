/*
 * Reads bytes by offset from memory or through a file descriptor. The shared TakeAll is one Read
 * of the whole size, which StringSource replaces by handing over its buffer.
 */
#include "engine/core/byte_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorl {

Status ByteSource::TakeAll(std::string* bytes, std::string* why) {
  bytes->assign(static_cast<size_t>(size()), '\0');
  std::string error;
  const size_t got = Read(0, bytes->size(), bytes->data(), &error);
  if (got == bytes->size()) return Status::kOk;
  bytes->clear();
  if (!error.empty()) {
    *why = error;
    return Status::kIoError;
  }
  *why = "the file was cut short while it was read";
  return Status::kBadXml;
}

size_t StringSource::Read(uint64_t offset, size_t n, char* out, std::string*) {
  // Checked before the subtraction below, which would wrap for an offset past the end.
  if (offset >= bytes_.size()) return 0;
  n = std::min<uint64_t>(n, bytes_.size() - offset);
  std::memcpy(out, bytes_.data() + offset, n);
  return n;
}

Status StringSource::TakeAll(std::string* bytes, std::string*) {
  *bytes = std::move(bytes_);
  // A moved-from string has no specified content, so it is cleared to make size() 0.
  bytes_.clear();
  return Status::kOk;
}

FileSource::~FileSource() { close(fd_); }

size_t FileSource::Read(uint64_t offset, size_t n, char* out, std::string* error) {
  size_t done = 0;
  while (done < n) {
    // pread may return less than asked, so each turn goes on from done.
    const ssize_t got = pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = std::strerror(errno);
      break;
    }
    if (got == 0) break;  // the file is shorter than it was
    done += static_cast<size_t>(got);
  }
  return done;
}

}  // namespace quorl
