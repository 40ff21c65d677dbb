#include "engine/core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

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

mode_t NewFileMode(const char* path) {
  struct stat info;
  if (stat(path, &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Makes the rename itself durable; a folder that cannot be synced is not an
// error, since the new file is complete either way.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

Status WriteFileAtomically(const char* path, const std::function<bool(std::FILE*)>& write_content) {
  const std::string target(path);
  if (target.empty() || target.back() == '/') return Status::kIoError;
  // The temporary name extends the target's, so it lies in the same folder
  // and the rename cannot cross file systems.
  std::string temp_name = target + ".tmp.XXXXXX";
  std::vector<char> temp(temp_name.begin(), temp_name.end());
  temp.push_back('\0');
  const int fd = mkstemp(temp.data());
  if (fd < 0) return Status::kIoError;
  temp_name.assign(temp.data());

  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(temp_name.c_str());
    return Status::kIoError;
  }
  bool ok = fchmod(fd, NewFileMode(path)) == 0;
  try {
    ok = ok && write_content(file);
  } catch (...) {
    std::fclose(file);
    unlink(temp_name.c_str());
    throw;
  }
  ok = ok && std::fflush(file) == 0 && !std::ferror(file) && fsync(fd) == 0;
  ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(temp_name.c_str(), path) == 0;
  if (!ok) {
    unlink(temp_name.c_str());
    return Status::kIoError;
  }
  SyncFolderOf(target);
  return Status::kOk;
}

}  // namespace quorl
