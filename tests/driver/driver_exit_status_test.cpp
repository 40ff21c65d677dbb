// test_quorl_dll's exit status 2: a library call it checks failed, or the log
// was cut. The run, its log and the library's messages stay as they are; one
// line on standard error says what failed.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

using quorl::testing::Environment;
using quorl::testing::ProcessResult;
using quorl::testing::ReadFile;
using quorl::testing::RunProgram;
using quorl::testing::ScratchFolder;

void CopyFixture(const char* name, const fs::path& to) {
  fs::copy_file(fs::path(QUORL_FIXTURE_DIR) / "driver" / name, to);
}

// A run folder with the short text and its module list.
void FillRunFolder(const ScratchFolder& folder) {
  CopyFixture("short.gbk.txt", folder.Path("test.txt"));
  CopyFixture("quorl_modules_to_do.conf", folder.Path("quorl_modules_to_do.conf"));
}

// Writes past `bytes` fail with EFBIG instead of killing the process, as
// they fail on a full disk.
std::function<void()> LimitFileSize(rlim_t bytes) {
  return [bytes] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
}

void LogOnAFullDisk(const ScratchFolder& folder) {
  fs::create_symlink("/dev/full", folder.Path("test_log.txt"));
}

// The last line of `text`, with its newline.
std::string LastLine(const std::string& text) {
  if (text.size() < 2) return text;
  const size_t newline = text.rfind('\n', text.size() - 2);
  return newline == std::string::npos ? text : text.substr(newline + 1);
}

struct Row {
  const char* name;
  const char* statuses;  // QUORL_STANDIN_STATUSES
  std::function<void(const ScratchFolder&)> prepare;
  std::function<void()> in_child;
  int status;
  const char* err;
  bool same_log;  // the log is byte for byte that of the first row, where all succeeds
};

// Each kind of failure over the stand-in: the count counts every checked
// call that failed (12 saves, 22 passes, 10 loads of a saved file, 6 + 6
// builds from the text), the first is named with its step and status.
TEST(DriverExitStatusTest, EachKindOfFailureOverTheStandIn) {
  const std::vector<Row> rows = {
      {"everything succeeds", "", nullptr, nullptr, 0, "", true},
      {"passes fail (data missing)", "pass=4", nullptr, nullptr, 2,
       "test_quorl_dll: 22 library calls failed, the first: SplitSentence in TestSplitSentence "
       "returned 4\n",
       true},
      {"SaveDOM fails", "save=5", nullptr, nullptr, 2,
       "test_quorl_dll: 12 library calls failed, the first: SaveDOM(test_splitsentence.xml) in "
       "TestSplitSentence returned 5\n",
       true},
      {"main2 fails", "main2=1", nullptr, nullptr, 2,
       "test_quorl_dll: 1 library call failed: main2 in TestMain2 returned 1\n", true},
      {"a negative status is a failure", "main2=-3", nullptr, nullptr, 2,
       "test_quorl_dll: 1 library call failed: main2 in TestMain2 returned -3\n", true},
      {"saved files do not load", "xml=6", nullptr, nullptr, 2,
       "test_quorl_dll: 10 library calls failed, the first: "
       "CreateDOMFromXml(test_splitsentence.xml) in TestSplitSentence returned 6\n",
       false},
      {"builds from the text fail", "txt=2,string=3", nullptr, nullptr, 2,
       "test_quorl_dll: 12 library calls failed, the first: CreateDOMFromTxt(test.txt) in "
       "TestSplitSentence returned 2\n",
       true},
      {"the log on a full disk", "", LogOnAFullDisk, nullptr, 2,
       "test_quorl_dll: test_log.txt was not written whole\n", false},
      {"the log over the file size limit", "", nullptr, LimitFileSize(512), 2,
       "test_quorl_dll: test_log.txt was not written whole\n", false},
      {"SaveDOM fails and the log is cut", "save=5", LogOnAFullDisk, nullptr, 2,
       "test_quorl_dll: 12 library calls failed, the first: SaveDOM(test_splitsentence.xml) in "
       "TestSplitSentence returned 5; test_log.txt was not written whole\n",
       false},
  };
  std::string plain_log;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ScratchFolder folder;
    FillRunFolder(folder);
    if (row.prepare) row.prepare(folder);
    const ProcessResult result = RunProgram(folder.path(), QUORL_STANDIN_DRIVER, {},
                                            {{"QUORL_STANDIN_STATUSES", row.statuses}}, row.in_child);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.out, "");
    // Not read otherwise: /dev/full reads as zeros without end.
    if (row.same_log) {
      const std::string log = ReadFile(folder.Path("test_log.txt"));
      if (plain_log.empty()) plain_log = log;
      EXPECT_EQ(log, plain_log);
    }
  }
}

#ifdef QUORL_REAL_DRIVER

// The real library without its data, and with files cut at 400 bytes: less
// than any saved file of the short text, so the log and every save (main2's
// and the twelve of the tests) fail and so every load of a saved file, and
// more than standard error receives. The library's own messages come first,
// the driver's line last.
TEST(DriverExitStatusTest, FailuresOfTheRealLibrary) {
  struct RealRow {
    const char* name;
    Environment env;
    std::function<void()> in_child;
    const char* line_begins;
    const char* line_ends;
  };
  const std::vector<RealRow> rows = {
      {"data missing", {{"QUORL_DATA_DIR", "no-such-folder"}}, nullptr,
       "test_quorl_dll: 11 library calls failed, the first: main2 in TestMain2 returned ", ""},
      {"files cut at 400 bytes", {}, LimitFileSize(400),
       "test_quorl_dll: 23 library calls failed, the first: main2 in TestMain2 returned ",
       "; test_log.txt was not written whole"},
  };
  for (const RealRow& row : rows) {
    SCOPED_TRACE(row.name);
    const ScratchFolder folder;
    FillRunFolder(folder);
    const ProcessResult result =
        RunProgram(folder.path(), QUORL_REAL_DRIVER, {}, row.env, row.in_child);
    EXPECT_EQ(result.status, 2);
    const std::string line = LastLine(result.err);
    EXPECT_EQ(line.rfind(row.line_begins, 0), 0u) << result.err;
    const std::string ends = std::string(row.line_ends) + "\n";
    ASSERT_GE(line.size(), ends.size()) << result.err;
    EXPECT_EQ(line.substr(line.size() - ends.size()), ends) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

#endif  // QUORL_REAL_DRIVER

}  // namespace
