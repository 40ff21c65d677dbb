#include "engine/core/file_io.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quorl {

namespace {

std::string CannotRead(const std::string& path, const std::string& reason) {
  return "cannot read " + path + ": " + reason;
}

}  // namespace

int OpenForReading(const std::string& path, bool regular_only, struct stat* info,
                   std::string* error) {
  // Without regular_only a FIFO is read as a pipe is, so its open waits for
  // a writer, as any reader's does.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (regular_only ? O_NONBLOCK : 0);
  int fd;
  do {
    fd = open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = CannotRead(path, std::strerror(errno));
    return -1;
  }
  const char* refusal = nullptr;
  if (fstat(fd, info) != 0) {
    refusal = std::strerror(errno);
  } else if (S_ISDIR(info->st_mode)) {
    refusal = std::strerror(EISDIR);
  } else if (regular_only && !S_ISREG(info->st_mode)) {
    refusal = "not a regular file";
  }
  if (refusal != nullptr) {
    *error = CannotRead(path, refusal);
    close(fd);
    return -1;
  }
  if (regular_only) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Status ReadToEnd(int fd, const struct stat& info, uint64_t max_bytes, std::string* bytes,
                 std::string* reason, const ReadInspector& inspect) {
  const auto fail = [&](Status status, const std::string& why) {
    std::string().swap(*bytes);
    *reason = why;
    return status;
  };
  const auto too_large = [&] {
    return fail(Status::kTooLarge, "larger than " + std::to_string(max_bytes) + " bytes");
  };
  bytes->clear();
  const uint64_t known = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
  if (known > max_bytes) return too_large();
  // One byte past the limit tells a file that is too large, and one past
  // the known size sees the end without growing the buffer.
  const uint64_t most = std::min<uint64_t>(max_bytes, SIZE_MAX - 1) + 1;
  size_t done = 0;
  bytes->resize(static_cast<size_t>(std::min<uint64_t>(most, known > 0 ? known + 1 : 1 << 16)));
  for (;;) {
    if (done == bytes->size()) {
      if (done >= most) return too_large();
      bytes->resize(static_cast<size_t>(std::min<uint64_t>(most, uint64_t{done} * 2)));
    }
    const ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(Status::kIoError, std::strerror(errno));
    if (got == 0) break;
    done += static_cast<size_t>(got);
    if (inspect) {
      std::string why;
      if (Status status = inspect(std::string_view(bytes->data(), done), &why);
          status != Status::kOk) {
        return fail(status, why);
      }
    }
  }
  bytes->resize(done);
  return Status::kOk;
}

Status ReadWholeFile(const std::string& path, std::string* bytes, std::string* error,
                     const ReadLimits& limits) {
  std::string ignored;
  std::string& reason = error != nullptr ? *error : ignored;
  bytes->clear();
  struct stat info;
  const int fd = OpenForReading(path, limits.regular_only, &info, &reason);
  if (fd < 0) return Status::kIoError;
  const Status status = ReadToEnd(fd, info, limits.max_bytes, bytes, &reason);
  close(fd);
  if (status != Status::kOk) reason = CannotRead(path, reason);
  return status;
}

namespace {

std::string CannotWrite(const std::string& path, const std::string& reason) {
  return "cannot write " + path + ": " + reason;
}

// The folder a path names a file in ("." for a bare name) and the name.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *name = path;
    return;
  }
  *folder = slash == 0 ? "/" : path.substr(0, slash);
  *name = path.substr(slash + 1);
}

// A short random name beside the file, so that a target of any valid name
// length still leaves room, and two saves never meet.
std::string TemporaryName() {
  static constexpr char kAlphabet[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  unsigned char random[10];
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // Without the kernel's randomness, the time, the process and a count
    // still make names that O_EXCL keeps apart.
    static std::atomic<uint64_t> count{0};
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mix = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                   (static_cast<uint64_t>(getpid()) << 44) ^ (count++ * 0x9E3779B97F4A7C15u);
    for (unsigned char& byte : random) {
      mix = (mix ^ (mix >> 31)) * 0xBF58476D1CE4E5B9u;
      byte = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string name = ".tmp.";
  for (unsigned char byte : random) name += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return name;
}

// The file a save replaces, or creates: the target itself, or the regular
// file a symbolic link leads to. *existing tells whether a file's mode is
// to be kept, *info is then its status. False with *reason when it may not
// be written.
bool ResolveTarget(const std::string& path, bool through_links, std::string* file, bool* existing,
                   struct stat* info, std::string* reason) {
  *file = path;
  *existing = false;
  if (path.empty() || path.back() == '/') {
    *reason = "not a file name";
    return false;
  }
  if (lstat(path.c_str(), info) != 0) {
    if (errno == ENOENT) return true;
    *reason = std::strerror(errno);
    return false;
  }
  if (S_ISLNK(info->st_mode) && !through_links) return true;  // replaced like a new file
  *existing = true;
  if (S_ISLNK(info->st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
      // A link to nothing is not followed to create what it names: it may
      // have been planted to lead a save anywhere.
      *reason = errno == ENOENT ? "a symbolic link to nothing" : std::strerror(errno);
      return false;
    }
    *file = resolved;
    std::free(resolved);
    if (stat(file->c_str(), info) != 0) {
      *reason = std::strerror(errno);
      return false;
    }
  }
  if (S_ISDIR(info->st_mode)) {
    *reason = std::strerror(EISDIR);
    return false;
  }
  if (!S_ISREG(info->st_mode)) {
    *reason = "not a regular file";
    return false;
  }
  return true;
}

}  // namespace

Status WriteFileAtomically(const std::string& path,
                           const std::function<bool(std::FILE*)>& write_content, std::string* error,
                           const WriteOptions& options) {
  std::string ignored;
  std::string& reason = error != nullptr ? *error : ignored;
  const auto fail = [&](const std::string& why) {
    reason = CannotWrite(path, why);
    return Status::kIoError;
  };
  std::string file;
  bool existing;
  struct stat info;
  if (!ResolveTarget(path, options.through_links, &file, &existing, &info, &reason)) {
    return fail(reason);
  }
  std::string folder, name;
  SplitPath(file, &folder, &name);
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail(std::strerror(errno));

  // Created with the mode it is to have, so that no moment of it is more
  // open than that; a replaced file's exact mode is set afterwards, since
  // the umask applies at creation.
  const mode_t mode = existing ? info.st_mode & 07777 : options.new_file_mode;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TemporaryName();
    fd = openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                mode & 0777);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const std::string why = std::strerror(errno);
    close(dir);
    return fail(why);
  }
  const auto discard = [&](const std::string& why) {
    unlinkat(dir, temp.c_str(), 0);
    close(dir);
    return fail(why);
  };
  if (existing && fchmod(fd, mode) != 0) {
    const std::string why = std::strerror(errno);
    close(fd);
    return discard(why);
  }
  std::FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    const std::string why = std::strerror(errno);
    close(fd);
    return discard(why);
  }
  bool ok;
  try {
    ok = write_content(out);
  } catch (...) {
    std::fclose(out);
    discard("");
    throw;
  }
  errno = 0;
  ok = ok && std::fflush(out) == 0 && !std::ferror(out) && fsync(fd) == 0;
  int saved_errno = errno;
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    saved_errno = errno;
  }
  if (!ok) {
    return discard(saved_errno != 0 ? std::strerror(saved_errno) : "the content was not written");
  }
  if (renameat(dir, temp.c_str(), dir, name.c_str()) != 0) return discard(std::strerror(errno));
  // Makes the rename itself durable; a folder that cannot be synced is not
  // an error, since the new file is complete either way.
  fsync(dir);
  close(dir);
  return Status::kOk;
}

Status WriteFileAtomically(const std::string& path, std::string_view content, std::string* error,
                           const WriteOptions& options) {
  return WriteFileAtomically(
      path,
      [&](std::FILE* out) {
        return std::fwrite(content.data(), 1, content.size(), out) == content.size();
      },
      error, options);
}

}  // namespace quorl
