// test_quorl_dll as a whole process: its two early exits, a test.txt that
// holds no text, and its indifference to arguments, linked to the stand-in
// (which counts main2's calls) and, when built, to the real library.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

using quorl::testing::kAddressSpaceLimitWorks;
using quorl::testing::ProcessResult;
using quorl::testing::ReadFile;
using quorl::testing::RunProgram;
using quorl::testing::ScratchFolder;

constexpr char kMain2Call[] = "main2(test.txt,test_main2.xml,quorl_modules_to_do.conf)\n";
constexpr char kMain2LogVariable[] = "QUORL_STANDIN_MAIN2_LOG";

struct Driver {
  const char* name;
  const char* path;
  bool counts_main2;  // linked to the stand-in, which records main2's calls
};

std::vector<Driver> Drivers() {
  std::vector<Driver> drivers = {{"stand-in", QUORL_STANDIN_DRIVER, true}};
#ifdef QUORL_REAL_DRIVER
  drivers.push_back({"real library", QUORL_REAL_DRIVER, false});
#endif
  return drivers;
}

// Where the stand-in counts main2's calls: a file of the run folder, which
// the driver never reads.
std::string Main2CallsFile(const ScratchFolder& folder) { return folder.Path("main2_calls.txt"); }

// Runs the driver in the folder, main2's calls counted.
ProcessResult RunDriver(const ScratchFolder& folder, const Driver& driver,
                        const std::vector<std::string>& args = {},
                        const std::function<void()>& in_child = {}) {
  return RunProgram(folder.path(), driver.path, args,
                    {{kMain2LogVariable, Main2CallsFile(folder)}}, in_child);
}

std::string Main2Calls(const ScratchFolder& folder) { return ReadFile(Main2CallsFile(folder)); }

// The message alone from the stand-in; the real main2 may report the missing
// input itself first, so there the message must end standard error.
void ExpectMessage(const Driver& driver, const std::string& err, const std::string& message) {
  if (driver.counts_main2) {
    EXPECT_EQ(err, message);
  } else {
    ASSERT_GE(err.size(), message.size());
    EXPECT_EQ(err.substr(err.size() - message.size()), message);
  }
}

void CopyFixture(const char* name, const fs::path& to) {
  fs::copy_file(fs::path(QUORL_FIXTURE_DIR) / "driver" / name, to, fs::copy_options::overwrite_existing);
}

// Without test.txt: the message, status 1, an emptied log and main2 called once.
TEST(DriverProcessTest, MissingTestText) {
  for (const Driver& driver : Drivers()) {
    SCOPED_TRACE(driver.name);
    const ScratchFolder folder;
    quorl::testing::WriteFile(folder.Path("test_log.txt"), "a log from an earlier run\n");
    const ProcessResult result = RunDriver(folder, driver);
    EXPECT_EQ(result.status, 1);
    ExpectMessage(driver, result.err, "can not open: test.txt\n");
    EXPECT_EQ(result.out, "");
    ASSERT_TRUE(fs::is_regular_file(folder.Path("test_log.txt")));
    EXPECT_EQ(fs::file_size(folder.Path("test_log.txt")), 0u);
    if (driver.counts_main2) {
      EXPECT_EQ(Main2Calls(folder), kMain2Call);
    }
  }
}

// Caps the child's address space, so that a driver that reads without end
// fails soon instead of taking the machine's memory.
std::function<void()> LimitAddressSpace(rlim_t bytes) {
  return [bytes] {
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
  };
}

// A test.txt that is not a regular file is refused like a missing one: the
// message, status 1, an empty log and main2 called once. A pipe without a
// writer is refused too, without waiting for one.
TEST(DriverProcessTest, TestTextThatHoldsNoText) {
  struct Row {
    const char* name;
    std::function<void(const fs::path& folder)> make;  // makes folder/test.txt
    bool reads_without_end;  // the old reading never ended: run only under a memory cap
  };
  const std::vector<Row> rows = {
      {"a folder", [](const fs::path& in) { fs::create_directory(in / "test.txt"); }, false},
      {"a link to a folder",
       [](const fs::path& in) {
         fs::create_directory(in / "elsewhere");
         fs::create_directory_symlink(in / "elsewhere", in / "test.txt");
       },
       false},
      {"a link to /dev/null",
       [](const fs::path& in) { fs::create_symlink("/dev/null", in / "test.txt"); }, false},
      {"a link to /dev/zero",
       [](const fs::path& in) { fs::create_symlink("/dev/zero", in / "test.txt"); }, true},
      {"a named pipe", [](const fs::path& in) { mkfifo((in / "test.txt").c_str(), 0600); }, false},
  };
  const Driver driver = Drivers().front();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.reads_without_end && !kAddressSpaceLimitWorks) continue;
    const ScratchFolder folder;
    row.make(folder.path());
    const ProcessResult result =
        RunDriver(folder, driver, {},
                  kAddressSpaceLimitWorks ? LimitAddressSpace(rlim_t{1} << 30) : nullptr);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "can not open: test.txt\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(fs::file_size(folder.Path("test_log.txt")), 0u);
    EXPECT_EQ(Main2Calls(folder), kMain2Call);
  }
}

// A sparse test.txt far larger than memory, and than any document: refused
// like an unreadable one, with status 1 and no abort. main2 has run;
// nothing reached the log.
TEST(DriverProcessTest, HugeSparseTextEndsWithAMessage) {
  if (!kAddressSpaceLimitWorks) GTEST_SKIP() << "needs a limit on the address space";
  const ScratchFolder folder;
  quorl::testing::WriteFile(folder.Path("test.txt"), "");
  fs::resize_file(folder.Path("test.txt"), std::uintmax_t{100} << 30);
  const ProcessResult result =
      RunDriver(folder, Drivers().front(), {}, LimitAddressSpace(rlim_t{512} << 20));
  // Larger than any document can be: refused before it is read.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "can not open: test.txt\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(fs::file_size(folder.Path("test_log.txt")), 0u);
  EXPECT_EQ(Main2Calls(folder), kMain2Call);
}

// A log that cannot be opened for writing (a folder of that name; root may
// write read-only files): the message, status 1, main2 called once, and
// test.txt never looked for.
TEST(DriverProcessTest, LogNotWritable) {
  for (const Driver& driver : Drivers()) {
    SCOPED_TRACE(driver.name);
    const ScratchFolder folder;
    fs::create_directory(folder.Path("test_log.txt"));
    const ProcessResult result = RunDriver(folder, driver);
    EXPECT_EQ(result.status, 1);
    ExpectMessage(driver, result.err, "can not open test_log.txt\n");
    EXPECT_EQ(result.err.find("can not open: test.txt"), std::string::npos);
    EXPECT_EQ(result.out, "");
    if (driver.counts_main2) {
      EXPECT_EQ(Main2Calls(folder), kMain2Call);
    }
  }
}

// Arguments are ignored: the same log, status 0, nothing on standard output.
TEST(DriverProcessTest, ArgumentsChangeNothing) {
  const std::vector<std::vector<std::string>> argument_sets = {
      {"--help"}, {"-v", "other.txt"}, {"test_log.txt", "two words", ""}};
  for (const Driver& driver : Drivers()) {
    SCOPED_TRACE(driver.name);
    std::string plain_log;
    {
      const ScratchFolder folder;
      CopyFixture("short.gbk.txt", folder.Path("test.txt"));
      CopyFixture("quorl_modules_to_do.conf", folder.Path("quorl_modules_to_do.conf"));
      const ProcessResult result = RunDriver(folder, driver);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out, "");
      if (driver.counts_main2) {
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(Main2Calls(folder), kMain2Call);
      }
      plain_log = ReadFile(folder.Path("test_log.txt"));
      // The log is complete at exit: the last test's last line is there.
      const std::string last = "\n\n------------\ntest Parser vec\n\nfirst method\n";
      EXPECT_NE(plain_log.find(last), std::string::npos);
    }
    for (const std::vector<std::string>& args : argument_sets) {
      SCOPED_TRACE(args[0]);
      const ScratchFolder folder;
      CopyFixture("short.gbk.txt", folder.Path("test.txt"));
      CopyFixture("quorl_modules_to_do.conf", folder.Path("quorl_modules_to_do.conf"));
      const ProcessResult result = RunDriver(folder, driver, args);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(ReadFile(folder.Path("test_log.txt")), plain_log);
    }
  }
}

}  // namespace
