// Bytes read by offset, a window at a time, from memory or from a file.
#ifndef QUORL_ENGINE_CORE_BYTE_SOURCE_H_
#define QUORL_ENGINE_CORE_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/status.h"

namespace quorl {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // How many bytes the source holds, as known when it was opened.
  virtual uint64_t size() const = 0;

  // Copies up to n bytes from offset (offset + n <= size()) to out and
  // returns how many. Fewer than n means the source ended early (a file cut
  // short since it was opened) or, with *error set to the reason, failed.
  virtual size_t Read(uint64_t offset, size_t n, char* out, std::string* error) = 0;

  // All size() bytes, taken out where the source holds them already.
  // kBadXml when the source ends early, kIoError when it fails; *why says so.
  virtual Status TakeAll(std::string* bytes, std::string* why);
};

// Bytes held in memory, owned by the source.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t size() const override { return bytes_.size(); }
  size_t Read(uint64_t offset, size_t n, char* out, std::string* error) override;
  Status TakeAll(std::string* bytes, std::string* why) override;

 private:
  std::string bytes_;
};

// A regular file read by offset, never mapped into memory: should another
// program cut it short while it is read, reads come back short instead of
// the process dying of a bus error.
class FileSource : public ByteSource {
 public:
  // Takes over fd, open on a file that held `size` bytes.
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override;
  uint64_t size() const override { return size_; }
  size_t Read(uint64_t offset, size_t n, char* out, std::string* error) override;

 private:
  int fd_;
  uint64_t size_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_BYTE_SOURCE_H_
