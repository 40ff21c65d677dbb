// Whole-file reads: what each kind of file gives, under each limit, with the
// one-line reason; and atomic writes to every kind of target.
#include "engine/core/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_test.h"
#include "tests/support/test_documents.h"

namespace quorl {
namespace {

using testing::WriteFile;

class FileIoTest : public testing::ScratchTest {};

// ---------------------------------------------------------------- reading

// Each kind of file, read with and without the limits: its bytes or the
// status, and the reason in the message. No row blocks: a FIFO is refused
// before it is read, and a device is read only up to the limit.
TEST_F(FileIoTest, ReadWholeFileByKindOfFile) {
  WriteFile("text.txt", "abc\n");
  WriteFile("empty.txt", "");
  ASSERT_EQ(mkdir("folder", 0755), 0);
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  ASSERT_EQ(symlink("text.txt", "link"), 0);
  // A sparse file one byte past what a document holds: refused unread.
  const int fd = open("sparse.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxTextBytes + 1)), 0);
  close(fd);

  const ReadLimits any{};
  const ReadLimits four_bytes{false, 4};
  const ReadLimits three_bytes{false, 3};
  const ReadLimits regular_three_bytes{true, 3};
  const ReadLimits a_megabyte{false, 1 << 20};
  struct Case {
    const char* path;
    const ReadLimits& limits;
    Status status;
    const char* bytes_or_error;  // the bytes on success, else the message
  };
  const Case cases[] = {
      {"text.txt", any, Status::kOk, "abc\n"},
      {"text.txt", kDataFileLimits, Status::kOk, "abc\n"},
      {"text.txt", kTextFileLimits, Status::kOk, "abc\n"},
      {"link", kDataFileLimits, Status::kOk, "abc\n"},
      {"empty.txt", kDataFileLimits, Status::kOk, ""},
      // The limit is the most bytes taken: every size around it.
      {"text.txt", four_bytes, Status::kOk, "abc\n"},
      {"text.txt", three_bytes, Status::kTooLarge, "cannot read text.txt: larger than 3 bytes"},
      {"text.txt", regular_three_bytes, Status::kTooLarge,
       "cannot read text.txt: larger than 3 bytes"},
      {"sparse.txt", kTextFileLimits, Status::kTooLarge,
       "cannot read sparse.txt: larger than 2147483647 bytes"},
      // Devices: read as far as the limit lets them.
      {"/dev/null", any, Status::kOk, ""},
      {"/dev/zero", a_megabyte, Status::kTooLarge,
       "cannot read /dev/zero: larger than 1048576 bytes"},
      // What is not there, or is no file at all.
      {"missing.txt", any, Status::kIoError, "cannot read missing.txt: No such file or directory"},
      {"folder", any, Status::kIoError, "cannot read folder: Is a directory"},
      {"folder", kDataFileLimits, Status::kIoError, "cannot read folder: Is a directory"},
      {"fifo", kDataFileLimits, Status::kIoError, "cannot read fifo: not a regular file"},
      {"/dev/null", kDataFileLimits, Status::kIoError, "cannot read /dev/null: not a regular file"},
      {"/dev/zero", kDataFileLimits, Status::kIoError, "cannot read /dev/zero: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " regular_only=" + std::to_string(c.limits.regular_only) +
                 " max_bytes=" + std::to_string(c.limits.max_bytes));
    std::string bytes = "old";
    std::string error;
    EXPECT_EQ(ReadWholeFile(c.path, &bytes, &error, c.limits), c.status);
    if (c.status == Status::kOk) {
      EXPECT_EQ(bytes, c.bytes_or_error);
      EXPECT_EQ(error, "");
    } else {
      EXPECT_EQ(bytes, "");
      EXPECT_EQ(error, c.bytes_or_error);
    }
  }
}

// A read without a place for the reason still fails the same way.
TEST_F(FileIoTest, ReadWholeFileWithoutAReason) {
  std::string bytes;
  EXPECT_EQ(ReadWholeFile("missing.txt", &bytes), Status::kIoError);
  EXPECT_EQ(ReadWholeFile("/dev/zero", &bytes, nullptr, ReadLimits{false, 10}), Status::kTooLarge);
}

// ---------------------------------------------------------------- writing

// Calls of umask, from anywhere in this test program (see umask below).
std::atomic<int> umask_calls{0};

// The process umask, read without setting it.
mode_t CurrentUmask() {
  const std::string status = testing::ReadFile("/proc/self/status");
  const size_t at = status.find("Umask:");
  EXPECT_NE(at, std::string::npos);
  return static_cast<mode_t>(std::stoul(status.substr(at + 6), nullptr, 8));
}

// Sets the umask without counting as a call from the code under test.
void SetUmask(mode_t mask) { syscall(SYS_umask, mask); }

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

// A path as it stands: its kind, its mode, and its content or where it leads.
std::string Describe(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return "nothing";
  const mode_t type = info.st_mode & S_IFMT;
  std::string kind = type == S_IFREG   ? "file"
                     : type == S_IFDIR ? "folder"
                     : type == S_IFLNK ? "link"
                     : type == S_IFIFO ? "FIFO"
                     : type == S_IFCHR ? "char device"
                                       : "other";
  if (type == S_IFLNK) {
    char to[4096];
    const ssize_t n = readlink(path.c_str(), to, sizeof to - 1);
    return kind + " to " + std::string(to, n > 0 ? static_cast<size_t>(n) : 0);
  }
  kind += " " + Octal(info.st_mode & 07777);
  if (type == S_IFREG) kind += " \"" + testing::Escape(testing::ReadFile(path)) + "\"";
  return kind;
}

// Every name under the folder, hidden ones too, one per line.
std::string Listing(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    names.insert(it->path().lexically_relative(folder).string());
  }
  std::string listing;
  for (const std::string& name : names) listing += name + "\n";
  return listing;
}

// A save run in a child process, its standard output a pipe of its own
// (so that a save through /proc/self/fd/1 is seen), optionally as nobody.
struct ChildSave {
  int status = -1;  // the save's status, or -1 when the child did not exit
  std::string error;
  std::string stdout_bytes;
};

ChildSave SaveInChild(const std::string& path, std::string_view content,
                      const WriteOptions& options, bool as_nobody) {
  ChildSave result;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return result;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(err[0]);
    if (as_nobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    std::string error;
    const Status status = WriteFileAtomically(path, content, &error, options);
    if (write(err[1], error.data(), error.size()) < 0) _exit(98);
    _exit(ToInt(status));
  }
  close(out[1]);
  close(err[1]);
  const auto drain = [](int fd) {
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    close(fd);
    return bytes;
  };
  result.stdout_bytes = drain(out[0]);
  result.error = drain(err[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  return result;
}

bool MakeFile(const char* path, mode_t mode) {
  WriteFile(path, "old\n");
  return chmod(path, mode) == 0;
}

// Every kind of target, saved to: a regular file (or one a link leads to)
// gets the new content whole, in its own mode; anything else is refused with
// a one-line reason and nothing changed, no temporary file left anywhere.
TEST_F(FileIoTest, WriteFileAtomicallyByKindOfTarget) {
  const mode_t old_umask = CurrentUmask();
  SetUmask(022);
  const std::string long_name(255, 'n');
  struct Case {
    const char* name;
    std::function<bool()> make;  // false: this target cannot be made here
    std::string path;
    std::string error;         // "" for a save that succeeds
    std::string written = "";  // then: the file that holds the content
    mode_t mode = 0;           // and its mode
    WriteOptions options = {};
    bool as_nobody = false;
  };
  const Case cases[] = {
      // Saved.
      {"new file", [] { return true; }, "new.xml", "", "new.xml", 0644},
      {"new file of a chosen mode", [] { return true; }, "new.xml", "", "new.xml", 0600, {0600}},
      {"file", [] { return MakeFile("file.xml", 0640); }, "file.xml", "", "file.xml", 0640},
      {"file more open than the umask", [] { return MakeFile("file.xml", 0666); }, "file.xml", "",
       "file.xml", 0666},
      {"link to a file",
       [] { return MakeFile("real.xml", 0640) && symlink("real.xml", "link.xml") == 0; },
       "link.xml", "", "real.xml", 0640},
      {"link to a link to a file",
       [] {
         return MakeFile("real.xml", 0600) && symlink("real.xml", "link1.xml") == 0 &&
                symlink("link1.xml", "link2.xml") == 0;
       },
       "link2.xml", "", "real.xml", 0600},
      {"link to a file in another folder",
       [] {
         return mkdir("other", 0755) == 0 && MakeFile("other/real.xml", 0644) &&
                symlink("other/real.xml", "link.xml") == 0;
       },
       "link.xml", "", "other/real.xml", 0644},
      {"link to a file, replaced",
       [] { return MakeFile("real.xml", 0640) && symlink("real.xml", "link.xml") == 0; },
       "link.xml",
       "",
       "link.xml",
       0600,
       {0600, false}},
      {"dangling link, replaced",
       [] { return symlink("nowhere.xml", "link.xml") == 0; },
       "link.xml",
       "",
       "link.xml",
       0644,
       {0666, false}},
      {"link to standard output, replaced",
       [] {
         return access("/proc/self/fd/1", F_OK) == 0 && symlink("/proc/self/fd/1", "link") == 0;
       },
       "link",
       "",
       "link",
       0644,
       {0666, false}},
      {"name of 255 bytes", [] { return true; }, long_name, "", long_name, 0644},
      {"name of 255 bytes replaced", [&] { return MakeFile(long_name.c_str(), 0640); }, long_name,
       "", long_name, 0640},
      // Refused.
      {"dangling link", [] { return symlink("nowhere.xml", "link.xml") == 0; }, "link.xml",
       "cannot write link.xml: a symbolic link to nothing"},
      {"folder", [] { return mkdir("folder", 0755) == 0; }, "folder",
       "cannot write folder: Is a directory"},
      {"link to a folder",
       [] { return mkdir("folder", 0755) == 0 && symlink("folder", "link") == 0; }, "link",
       "cannot write link: Is a directory"},
      {"FIFO", [] { return mkfifo("fifo", 0644) == 0; }, "fifo",
       "cannot write fifo: not a regular file"},
      {"char device", [] { return mknod("null", S_IFCHR | 0666, makedev(1, 3)) == 0; }, "null",
       "cannot write null: not a regular file"},
      {"link to /dev/null", [] { return symlink("/dev/null", "link") == 0; }, "link",
       "cannot write link: not a regular file"},
      {"link to standard output",
       [] {
         return access("/proc/self/fd/1", F_OK) == 0 && symlink("/proc/self/fd/1", "link") == 0;
       },
       "link", "cannot write link: a symbolic link to nothing"},
      {"read-only folder",
       [] {
         return mkdir("locked", 0755) == 0 && MakeFile("locked/file.xml", 0644) &&
                chmod("locked", 0555) == 0 && chmod(".", 0755) == 0;
       },
       "locked/file.xml",
       "cannot write locked/file.xml: Permission denied",
       "",
       0,
       {},
       true},
      {"name of 256 bytes", [] { return true; }, std::string(256, 'n'),
       "cannot write " + std::string(256, 'n') + ": File name too long"},
      {"path through a file", [] { return MakeFile("plain", 0644); }, "plain/file.xml",
       "cannot write plain/file.xml: Not a directory"},
      {"missing folder", [] { return true; }, "missing/file.xml",
       "cannot write missing/file.xml: No such file or directory"},
      {"empty path", [] { return true; }, "", "cannot write : not a file name"},
      {"path ending in a slash", [] { return mkdir("folder", 0755) == 0; }, "folder/",
       "cannot write folder/: not a file name"},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = "row" + std::to_string(row++);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    if (!c.make()) {
      // mknod needs a privilege a container may withhold.
      RecordProperty(std::string("not made here: ") + c.name, std::strerror(errno));
      ASSERT_EQ(chdir(".."), 0);
      continue;
    }
    const std::string listing = Listing(".");
    std::vector<std::string> watched = {c.path};
    if (Describe(c.path).rfind("link to ", 0) == 0) watched.push_back(Describe(c.path).substr(8));
    std::vector<std::string> before;
    for (const std::string& path : watched) before.push_back(Describe(path));

    const ChildSave save = SaveInChild(c.path, "new\n", c.options, c.as_nobody);
    EXPECT_EQ(save.stdout_bytes, "");
    EXPECT_EQ(save.error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(save.status, ToInt(Status::kOk));
      EXPECT_EQ(Describe(c.written), "file " + Octal(c.mode) + " \"new\\x0A\"");
      // A link saved through stays the link it was; what a replaced link led
      // to is left alone.
      if (c.written != c.path) {
        EXPECT_EQ(Describe(c.path), before[0]);
      }
      for (size_t i = 1; i < watched.size(); ++i) {
        if (watched[i] != c.written) {
          EXPECT_EQ(Describe(watched[i]), before[i]) << watched[i];
        }
      }
      // Just the one new name, when the file is new.
      std::string expected = listing;
      if (before[0] == "nothing") {
        std::set<std::string> names = {c.path};
        for (size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos;
             at = end + 1) {
          names.insert(listing.substr(at, end - at));
        }
        expected.clear();
        for (const std::string& name : names) expected += name + "\n";
      }
      EXPECT_EQ(Listing("."), expected);
    } else {
      EXPECT_EQ(save.status, ToInt(Status::kIoError));
      for (size_t i = 0; i < watched.size(); ++i) {
        EXPECT_EQ(Describe(watched[i]), before[i]) << watched[i];
      }
      EXPECT_EQ(Listing("."), listing);
    }
    chmod("locked", 0755);
    ASSERT_EQ(chdir(".."), 0);
  }
  SetUmask(old_umask);
}

// A save never sets the process umask (another thread's new files would
// take that value for the moment); a new file's mode comes from the umask
// that stands.
TEST_F(FileIoTest, SavesNeverSetTheUmask) {
  const mode_t old_umask = CurrentUmask();
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    SCOPED_TRACE(Octal(mask));
    SetUmask(mask);
    unlink("new.xml");
    umask_calls = 0;
    ASSERT_EQ(WriteFileAtomically("new.xml", "a"), Status::kOk);
    ASSERT_EQ(WriteFileAtomically("new.xml", "b"), Status::kOk);
    EXPECT_EQ(umask_calls, 0);
    EXPECT_EQ(CurrentUmask(), mask);
    EXPECT_EQ(Describe("new.xml"), "file " + Octal(0666 & ~mask) + " \"b\"");
  }
  SetUmask(old_umask);
}

// A write that fails half done, or throws, leaves the old file and no
// temporary one.
TEST_F(FileIoTest, FailedContentKeepsTheOldFile) {
  WriteFile("kept.xml", "old\n");
  std::string error;
  EXPECT_EQ(
      WriteFileAtomically(
          "kept.xml", [](std::FILE* out) { return std::fputs("half", out) >= 0 && false; }, &error),
      Status::kIoError);
  EXPECT_EQ(error, "cannot write kept.xml: the content was not written");
  EXPECT_THROW(
      WriteFileAtomically("kept.xml", [](std::FILE*) -> bool { throw std::runtime_error("no"); }),
      std::runtime_error);
  EXPECT_EQ(Listing("."), "kept.xml\n");
  EXPECT_EQ(testing::ReadFile("kept.xml"), "old\n");
}

}  // namespace
}  // namespace quorl

// The C library's umask, replaced in this test program so that any call
// from the code under test is counted; it still sets the mask.
extern "C" mode_t umask(mode_t mask) noexcept {
  ++quorl::umask_calls;
  return static_cast<mode_t>(syscall(SYS_umask, mask));
}
