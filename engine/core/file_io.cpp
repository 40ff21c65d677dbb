#include "engine/core/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace quorl {

Status ReadWholeFile(const char* path, std::string* bytes) {
  bytes->clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
  if (!file) return Status::kIoError;
  struct stat info;
  if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes->reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes->append(buffer, got);
  if (std::ferror(file.get())) {
    bytes->clear();
    return Status::kIoError;
  }
  return Status::kOk;
}

MappedFile::~MappedFile() {
  if (map_ != nullptr) munmap(map_, map_size_);
}

Status MappedFile::Open(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::kIoError;
  struct stat info;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular && info.st_size > 0) {
    void* map = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      close(fd);
      map_ = map;
      map_size_ = static_cast<size_t>(info.st_size);
      bytes_ = std::string_view(static_cast<const char*>(map_), map_size_);
      return Status::kOk;
    }
  }
  close(fd);
  const Status status = ReadWholeFile(path, &copy_);
  bytes_ = copy_;
  return status;
}

void MappedFile::Release(size_t n) {
  if (map_ == nullptr) return;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t whole_pages = std::min(n, map_size_) / page * page;
  // Callers release after every small step; advising the kernel only once
  // per megabyte of new pages keeps the load out of system calls.
  static constexpr size_t kStep = size_t{1} << 20;
  if (whole_pages < released_) released_ = whole_pages;  // the caller went back
  if (whole_pages < released_ + kStep) return;
  madvise(static_cast<char*>(map_) + released_, whole_pages - released_, MADV_DONTNEED);
  released_ = whole_pages;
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
