// Whole-file reads and crash-safe whole-file writes. Paths are used as given
// (no shell, no expansion).
#ifndef QUORL_ENGINE_CORE_FILE_IO_H_
#define QUORL_ENGINE_CORE_FILE_IO_H_

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/status.h"

namespace quorl {

// The file's bytes, read in binary. kIoError when it cannot be opened or
// read (a folder, say); *bytes is then empty.
Status ReadWholeFile(const char* path, std::string* bytes);

// A file's bytes, mapped into memory rather than copied, for reading large
// files once from start to end.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // kIoError when the file cannot be opened or read. A file that cannot be
  // mapped (a pipe, say) is read into memory instead.
  Status Open(const char* path);
  std::string_view bytes() const { return bytes_; }
  // Gives the memory of the first n bytes back, in steps of about a
  // megabyte (so the last bytes may stay held); they stay readable (and are
  // read again from the file if touched). An n below the last one says the
  // caller reads again from there, so those bytes are given back again.
  void Release(size_t n);

 private:
  void* map_ = nullptr;
  size_t map_size_ = 0;
  size_t released_ = 0;  // bytes given back so far, whole pages
  std::string copy_;
  std::string_view bytes_;
};

// Writes a file so that the target is either left as it was or replaced by
// the complete new content: write_content fills a temporary file in the
// target's folder (returning false on failure), which is flushed to disk and
// renamed over the target. kIoError when any step fails; the temporary file
// is removed then. A new file gets the usual permissions (0666 less umask),
// a replaced one keeps its own.
Status WriteFileAtomically(const char* path, const std::function<bool(std::FILE*)>& write_content);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_FILE_IO_H_
