// Whole-file reads and crash-safe whole-file writes. Paths are used as given
// (no shell, no expansion).
#ifndef QUORL_ENGINE_CORE_FILE_IO_H_
#define QUORL_ENGINE_CORE_FILE_IO_H_

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/status.h"

namespace quorl {

// What ReadWholeFile accepts.
struct ReadLimits {
  // Refuse anything but a regular file (a FIFO, a device, a socket). The
  // file is then opened without blocking and its type checked before any
  // read, so a FIFO is refused at once, never waited on.
  bool regular_only = false;
  // A file holding more bytes gives kTooLarge; reading stops there.
  uint64_t max_bytes = UINT64_MAX;
};

// The most bytes a text document can be built from (its texts live behind
// 32-bit offsets); a longer input file is kTooLarge.
inline constexpr uint64_t kMaxTextBytes = (uint64_t{1} << 31) - 1;

// Text files: any file that reads (a pipe, /dev/stdin), as long as it fits.
inline constexpr ReadLimits kTextFileLimits{false, kMaxTextBytes};
// Data files: regular ones only, so that a FIFO or device put in their
// place is refused instead of blocking or reading without end.
inline constexpr ReadLimits kDataFileLimits{true, UINT64_MAX};

// The file's bytes, read in binary to its end. kIoError when it cannot be
// opened or read, is a folder, or is refused by limits.regular_only;
// kTooLarge past limits.max_bytes. On failure *bytes is empty and *error
// (when given) says why in one line: "cannot read PATH: reason".
Status ReadWholeFile(const std::string& path, std::string* bytes, std::string* error = nullptr,
                     const ReadLimits& limits = {});

// Opens a file for reading as ReadWholeFile does (close-on-exec, never as
// a controlling terminal; without blocking under regular_only) and reads
// its type and size into *info: the descriptor, or -1 with *error set.
int OpenForReading(const std::string& path, bool regular_only, struct stat* info,
                   std::string* error);

// ReadWholeFile's reading of a file so opened: to its end, at most
// max_bytes (kTooLarge past them). After each read `inspect`, when given,
// sees all bytes so far; a status from it other than kOk stops the read
// and is returned. *reason is then bare, without the path. fd stays open.
using ReadInspector = std::function<Status(std::string_view so_far, std::string* reason)>;
Status ReadToEnd(int fd, const struct stat& info, uint64_t max_bytes, std::string* bytes,
                 std::string* reason, const ReadInspector& inspect = nullptr);

// How WriteFileAtomically treats what it creates and what it finds.
struct WriteOptions {
  // A new file's mode, less the umask.
  mode_t new_file_mode = 0666;
  // A symbolic link at the target is saved through to the regular file it
  // leads to; with false it is replaced by the new file, whatever it leads
  // to (for files only the program writes, such as a cache, where a link
  // can only have been planted).
  bool through_links = true;
};

// Writes a file so that it is either left as it was or replaced by the
// complete new content. write_content fills a temporary file (false on
// failure) that is flushed to disk, renamed over the file, and the folder
// synced. The temporary file has a short random name (so a target name of
// any valid length works), in the folder of the file replaced: the target,
// or the regular file a link at the target leads to (the link stays). A
// replaced file keeps its mode; a new one gets options.new_file_mode less
// the umask, which is never changed. kIoError, nothing changed and the
// temporary file removed, when the target exists and is neither a regular
// file nor a link to one (a folder, a FIFO, a device, a dangling link), or
// when any step fails. *error (when given) says why in one line: "cannot
// write PATH: reason".
Status WriteFileAtomically(const std::string& path,
                           const std::function<bool(std::FILE*)>& write_content,
                           std::string* error = nullptr, const WriteOptions& options = {});

// The same, with the content given.
Status WriteFileAtomically(const std::string& path, std::string_view content,
                           std::string* error = nullptr, const WriteOptions& options = {});

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_FILE_IO_H_
