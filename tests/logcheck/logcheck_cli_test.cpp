// quorl_logcheck's command line: where it reads the log, what it prints
// where, and its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/logcheck/log_test_support.h"
#include "tests/support/files.h"
#include "tests/support/scratch_test.h"
#include "tools/logcheck/logcheck_cli.h"

namespace {

constexpr char kDa[] = "\xB4\xF3";  // 大

// The log with everything the semantic-role test wrote taken out, as when
// the text has no predicate.
std::string WithoutRoles(const std::string& log) {
  std::string out = log;
  const std::string section = log_test::Section(log, "SRL");
  return out.replace(out.find(section), section.size(),
                     log_test::Header("SRL") + "\n\nSRL info, first method\n" +
                         "\n\nSRL info, second method\n" + "\n\nSRL info, third method\n");
}

using log_test::FixturePath;
using quorl::testing::WriteFile;

// Each test in a folder of its own, for the logs it writes.
class LogcheckCliTest : public quorl::testing::ScratchTest {};

// Each row runs the tool in this test's scratch folder, which holds an
// agreeing test_log.txt, a planted one and a folder.
TEST_F(LogcheckCliTest, ReadsItsArgumentAndReportsByExitStatus) {
  const std::string agreeing = log_test::ReadFixture("agreeing.log");
  WriteFile("test_log.txt", agreeing);
  WriteFile("planted_log.txt", log_test::Plant(agreeing, "OSKEN", "third method", "/a ", "/d "));
  WriteFile("empty_log.txt", "");
  WriteFile("no_roles_log.txt", WithoutRoles(agreeing));
  std::filesystem::create_directories("a_folder");
  const std::vector<log_test::CliRow> cases = {
      {"default path", {}, 0, "verdict: all methods agree\n", ""},
      {"explicit path", {"test_log.txt"}, 0, "verdict: all methods agree\n", ""},
      {"a difference", {"planted_log.txt"}, 1, "verdict: 1 disagreement\n", ""},
      // Nothing compared is not agreement: the log of an empty text, and
      // that of a run without data, which lists only the sentences.
      {"the log of an empty text", {FixturePath("empty_text.log")}, 3,
       "verdict: nothing to compare\n", ""},
      {"the log of a run without data", {FixturePath("no_data.log")}, 3,
       "verdict: nothing to compare beyond the sentences\n", ""},
      {"a test that compared nothing", {"no_roles_log.txt"}, 0,
       "verdict: all methods agree; nothing to compare in SRL\n", ""},
      {"missing file", {"no_such_log.txt"}, 2, "", "cannot read no_such_log.txt"},
      {"a folder", {"a_folder"}, 2, "", "cannot read a_folder: it is a folder"},
      {"not a log", {"empty_log.txt"}, 2, "",
       "empty_log.txt is not a whole log of test_quorl_dll: the log is empty"},
      {"two paths", {"test_log.txt", "planted_log.txt"}, 2, "", "usage: quorl_logcheck"},
      {"help", {"--help"}, 0, "usage: quorl_logcheck", ""},
  };
  log_test::ExpectCliRows(cases);
}

// The report of one difference: its line first, with the test, the method,
// the sentence, the item and both items, then the table and the verdict.
TEST_F(LogcheckCliTest, ReportsADifferenceOnItsOwnLineThenTheTable) {
  WriteFile("planted_log.txt", log_test::Plant(log_test::ReadFixture("agreeing.log"), "OSKEN",
                                               "third method", "/a ", "/d "));
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(logcheck::RunLogcheck({"planted_log.txt"}, out, err), 1);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 29u);  // the finding, the table's head, 26 rows, the verdict
  EXPECT_EQ(lines[0], std::string("differs: OSKEN, third method, sentence 1, item 2: \"") + kDa +
                          "/d\"; second method: \"" + kDa + "/a\"");
  EXPECT_EQ(lines[1],
            "test           method             items  agreeing  differing  ambiguous  "
            "compared with");
  EXPECT_EQ(lines[2],
            "SplitSentence  paragraphs             2         2          0          0  first method");
  EXPECT_EQ(lines[6],
            "OSKEN          second method         20         -          -          -  (reference)");
  EXPECT_EQ(lines[7],
            "OSKEN          third method          20        19          1          0  second method");
  EXPECT_EQ(lines[28], "verdict: 1 disagreement");
}

}  // namespace
