// test_quorl_dll as a whole process: its two early exits and its indifference
// to arguments, linked to the stand-in (which counts main2's calls) and, when
// built, to the real library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/driver/run_process.h"

namespace {

namespace fs = std::filesystem;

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

// Runs the driver with main2's calls counted in a file beside the run folder.
ProcessResult RunDriver(const CaseFolder& folder, const Driver& driver,
                        const std::vector<std::string>& args = {}) {
  return RunProcess(folder, driver.path, args,
                    {{kMain2LogVariable, (folder.root() / "main2_calls.txt").string()}});
}

std::string Main2Calls(const CaseFolder& folder) {
  return ReadFileBytes((folder.root() / "main2_calls.txt").string());
}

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
    CaseFolder folder;
    std::ofstream(folder.run() / "test_log.txt") << "a log from an earlier run\n";
    const ProcessResult result = RunDriver(folder, driver);
    EXPECT_EQ(result.status, 1);
    ExpectMessage(driver, result.err, "can not open: test.txt\n");
    EXPECT_EQ(result.out, "");
    ASSERT_TRUE(fs::is_regular_file(folder.run() / "test_log.txt"));
    EXPECT_EQ(fs::file_size(folder.run() / "test_log.txt"), 0u);
    if (driver.counts_main2) {
      EXPECT_EQ(Main2Calls(folder), kMain2Call);
    }
  }
}

// A log that cannot be opened for writing (a folder of that name; root may
// write read-only files): the message, status 1, main2 called once, and
// test.txt never looked for.
TEST(DriverProcessTest, LogNotWritable) {
  for (const Driver& driver : Drivers()) {
    SCOPED_TRACE(driver.name);
    CaseFolder folder;
    fs::create_directory(folder.run() / "test_log.txt");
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
      CaseFolder folder;
      CopyFixture("short.gbk.txt", folder.run() / "test.txt");
      CopyFixture("quorl_modules_to_do.conf", folder.run() / "quorl_modules_to_do.conf");
      const ProcessResult result = RunDriver(folder, driver);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out, "");
      if (driver.counts_main2) {
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(Main2Calls(folder), kMain2Call);
      }
      plain_log = ReadFileBytes((folder.run() / "test_log.txt").string());
      // The log is complete at exit: the last test's last line is there.
      const std::string last = "\n\n------------\ntest Parser vec\n\nfirst method\n";
      EXPECT_NE(plain_log.find(last), std::string::npos);
    }
    for (const std::vector<std::string>& args : argument_sets) {
      SCOPED_TRACE(args[0]);
      CaseFolder folder;
      CopyFixture("short.gbk.txt", folder.run() / "test.txt");
      CopyFixture("quorl_modules_to_do.conf", folder.run() / "quorl_modules_to_do.conf");
      const ProcessResult result = RunDriver(folder, driver, args);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(ReadFileBytes((folder.run() / "test_log.txt").string()), plain_log);
    }
  }
}

}  // namespace
