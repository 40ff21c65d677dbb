#include "engine/lexical/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorl::lexical {
namespace {

constexpr const char* kNames[kDataFileCount] = {
    "dict.txt",
    "finalseg/prob_start.py",
    "finalseg/prob_trans.py",
    "finalseg/prob_emit.py",
    "posseg/prob_start.py",
    "posseg/prob_trans.py",
    "posseg/prob_emit.py",
    "posseg/char_state_tab.py",
};

// Opens a regular file for reading; -1 with *error set otherwise.
int OpenRegular(const std::string& path, struct stat* st, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return -1;
  }
  if (fstat(fd, st) != 0) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  if (!S_ISREG(st->st_mode)) {
    *error = "cannot read " + path + ": not a regular file";
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

const char* DataFileName(DataFile file) { return kNames[file]; }

std::string DataFilePath(const std::string& data_dir, DataFile file) {
  if (data_dir.empty()) return kNames[file];
  return data_dir + (data_dir.back() == '/' ? "" : "/") + kNames[file];
}

Status ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
  struct stat st;
  int fd = OpenRegular(path, &st, error);
  if (fd < 0) return Status::kPassUnavailable;
  text->resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < text->size()) {
    ssize_t got = read(fd, text->data() + done, text->size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = "cannot read " + path + ": " + std::strerror(errno);
      close(fd);
      return Status::kPassUnavailable;
    }
    if (got == 0) break;  // shrank while being read: take what is there
    done += static_cast<size_t>(got);
  }
  text->resize(done);
  close(fd);
  return Status::kOk;
}

Status StampDataFiles(const std::string& data_dir, DataStamps* stamps, std::string* error) {
  for (int f = 0; f < kDataFileCount; ++f) {
    struct stat st;
    int fd = OpenRegular(DataFilePath(data_dir, static_cast<DataFile>(f)), &st, error);
    if (fd < 0) return Status::kPassUnavailable;
    close(fd);
    (*stamps)[f].size = static_cast<uint64_t>(st.st_size);
    (*stamps)[f].mtime_ns =
        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return Status::kOk;
}

}  // namespace quorl::lexical
