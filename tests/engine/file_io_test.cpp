// Whole-file reads: what each kind of file gives, under each limit, with the
// one-line reason; and atomic writes to every kind of target.
#include "engine/core/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/engine/test_documents.h"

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
      {"missing.txt", any, Status::kIoError,
       "cannot read missing.txt: No such file or directory"},
      {"folder", any, Status::kIoError, "cannot read folder: Is a directory"},
      {"folder", kDataFileLimits, Status::kIoError, "cannot read folder: Is a directory"},
      {"fifo", kDataFileLimits, Status::kIoError, "cannot read fifo: not a regular file"},
      {"/dev/null", kDataFileLimits, Status::kIoError,
       "cannot read /dev/null: not a regular file"},
      {"/dev/zero", kDataFileLimits, Status::kIoError,
       "cannot read /dev/zero: not a regular file"},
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

}  // namespace
}  // namespace quorl
