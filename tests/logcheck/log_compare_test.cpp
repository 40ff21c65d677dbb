// quorl_logcheck --compare: two logs of the same input, test by test, the
// first differing item of each, and the exit status.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/logcheck/log_test_support.h"
#include "tests/support/files.h"
#include "tests/support/scratch_test.h"
#include "tools/logcheck/log_compare.h"
#include "tools/logcheck/logcheck_cli.h"

namespace {

using log_test::FixturePath;
using log_test::Plant;
using log_test::ReadFixture;

// Each test in a folder of its own, for the logs it writes.
class LogCompareTest : public quorl::testing::ScratchTest {};

// The fixture logs hold GBK text, so characters are spelled as bytes. kTa and kTaShe are both two
// bytes and differ in the second only, so swapping them changes one character and moves no line.
constexpr char kDa[] = "\xB4\xF3";   // 大
constexpr char kTa[] = "\xCB\xFB";   // 他
constexpr char kTaShe[] = "\xCB\xFD";  // 她

// The report's line for one test, without its newline.
std::string LineOf(const std::string& report, const std::string& test) {
  // getline drops the newline, so callers compare against text without one.
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 can match only at the start of the line, which makes this a prefix
    // test. The ": " after the name matters: without it "NER" would also match the line of "NER
    // vec".
    if (line.rfind(test + ": ", 0) == 0) return line;
  }
  // A text that equals no expected line, so a missing test shows up in the failed comparison under
  // its name.
  return "no line for " + test;
}

// A log compared with itself: every test the same, with its items counted
// as the checker cuts them.
TEST_F(LogCompareTest, ALogIsTheSameAsItself) {
  // The counts follow from the document's 20 words. OSKEN and Parser have 3 methods of 20 items,
  // 60 each. NER has 16 per method, as the four full stops have no entity, and WSD has 15, as the
  // particle has no sense either: 48 and 45. SRL has 2 + 1 + 3 arguments, three times, 18.
  // SplitSentence has 2 paragraphs and 4 sentences in each of two lists, 10. The vector tests
  // count 40, twice all the words, so a word without an entity or sense still has its place there.
  const std::string agreeing = ReadFixture("agreeing.log");
  const logcheck::LogDifferences differences = logcheck::CompareLogs(agreeing, agreeing);
  EXPECT_EQ(logcheck::FormatDifferences(differences),
            "SplitSentence: same (10 items)\n"
            "OSKEN: same (60 items)\n"
            "NER: same (48 items)\n"
            "WSD: same (45 items)\n"
            "Parser: same (60 items)\n"
            "SRL: same (18 items)\n"
            "OSKEN vec: same (40 items)\n"
            "NER vec: same (40 items)\n"
            "WSD vec: same (40 items)\n"
            "Parser vec: same (40 items)\n"
            "verdict: the logs are the same\n");
}

// The fixture of another build, which tags 大 as an adverb: the word-level
// test and its vector test differ, each at its first item, and nothing else.
TEST_F(LogCompareTest, AnotherBuildDiffersWhereItTagsOtherwise) {
  const std::string report = logcheck::FormatDifferences(
      logcheck::CompareLogs(ReadFixture("agreeing.log"), ReadFixture("other_build.log")));
  // Items count from 0, and OSKEN's run on through the whole method: sentence 0 holds items 0 to
  // 3, so the third word of sentence 1 is item 6. The vector test names the sentence and counts
  // within it, so the same word is item 2 there. The verdict counts tests, not differing items.
  const std::string expected =
      std::string("SplitSentence: same (10 items)\n") + "OSKEN: differs at first method, item 6: " +
      "first log \"" + kDa + "/a\", second log \"" + kDa + "/d\"\n" +
      "NER: same (48 items)\n"
      "WSD: same (45 items)\n"
      "Parser: same (60 items)\n"
      "SRL: same (18 items)\n"
      "OSKEN vec: differs at first method, sentence 1 (tags), item 2: first log \"a\", second "
      "log \"d\"\n"
      "NER vec: same (40 items)\n"
      "WSD vec: same (40 items)\n"
      "Parser vec: same (40 items)\n"
      "verdict: 2 of 10 tests differ\n";
  EXPECT_EQ(report, expected);
}

using Edit = std::function<std::string(std::string)>;

// The returned function runs after this call has ended, so it captures by value. For test and
// anchor that copies only the pointer, which is enough because the callers pass string literals.
Edit Replace(const char* test, const char* anchor, std::string old, std::string replacement) {
  return [=](std::string log) { return Plant(std::move(log), test, anchor, old, replacement); };
}

// One planted change and where the report must place it. The expected line may stop early, as the
// SplitSentence rows do after the first log's opening character; only that much is compared.
struct PlantRow {
  const char* name;
  const char* test;
  Edit edit;            // makes the second log from the first
  std::string line;     // the report's line for the test
};

// One change in the second log: where each kind of method reports it.
TEST_F(LogCompareTest, NamesTheFirstDifferenceOfEachKindOfMethod) {
  // Some places need working out. With the parse line of sentence 2 removed, the next line moves
  // up, so <1, SBV> meets <3, SBV> from sentence 3. SRL numbers predicates through the document, 0
  // to 2, so an added line is predicate 3 and the first log has none. In the last row one "O"
  // moves from a line of 12 to the next: the 16 items stay equal in order, and only the line break
  // differs.
  const std::vector<PlantRow> rows = {
      {"a paragraph", "SplitSentence", Replace("SplitSentence", "para info", kTa, kTaShe),
       std::string("SplitSentence: differs at paragraphs, paragraph 1: first log \"") + kTa},
      {"a sentence of the first list", "SplitSentence",
       Replace("SplitSentence", "first method", kTa, kTaShe),
       std::string("SplitSentence: differs at first method, sentence 2: first log \"") + kTa},
      {"a tag of the third method", "NER", Replace("NER", "third method", "S-LOC", "B-LOC"),
       "NER: differs at third method, sentence 0, item 2: first log \"S-LOC\", second log "
       "\"B-LOC\""},
      {"a sense whose explanation holds \", \"", "WSD",
       Replace("WSD", "second method", "capital of", "capital city of"),
       "WSD: differs at second method, sentence 0, item 2: first log \"<Bei3jing1.1, Beijing, "
       "capital of the People's Republic of China>\", second log \"<Bei3jing1.1, Beijing, "
       "capital city of the People's Republic of China>\""},
      {"an argument of a predicate", "SRL", Replace("SRL", "first method", "LOC 1 2", "LOC 1 3"),
       "SRL: differs at first method, predicate 2, item 1: first log \"LOC 1 2\", second log "
       "\"LOC 1 3\""},
      {"a sentence line missing", "Parser",
       Replace("Parser", "third method", "<1, SBV> <-1, HED> <1, RAD> <1, WP> \n", ""),
       "Parser: differs at third method, sentence 2, item 0: first log \"<1, SBV>\", second log "
       "\"<3, SBV>\""},
      {"a predicate more at the end", "SRL",
       Replace("SRL", "third method", "A1 4 6 ^ ", "A1 4 6 ^ \nA0 1 1 ^ "),
       "SRL: differs at third method, predicate 3: first log none, second log \"A0 1 1 ^ \""},
      {"a parse of a vector test", "Parser vec", Replace("Parser vec", "second method", "-1,HED", "0,HED"),
       "Parser vec: differs at second method, sentence 0, item 1: first log \"-1,HED\", second "
       "log \"0,HED\""},
      {"a line of explanations, shown whole", "WSD vec",
       Replace("WSD vec", "second method", "to come", "to arrive"),
       "WSD vec: differs at second method, sentence 2 (explanations): first log \"he or him to "
       "come   \", second log \"he or him to arrive   \""},
      {"the same items on other lines", "NER",
       Replace("NER", "first method", "O O O O O O O O \nO O O O ", "O O O O O O O \nO O O O O "),
       "NER: differs at first method, log line 52: first log \"O O S-LOC S-LOC O O O O O O O O \", "
       "second log \"O O S-LOC S-LOC O O O O O O O \" (the same items, on other lines)"},
  };
  const std::string agreeing = ReadFixture("agreeing.log");
  for (const PlantRow& row : rows) {
    SCOPED_TRACE(row.name);
    const logcheck::LogDifferences differences =
        logcheck::CompareLogs(agreeing, row.edit(agreeing));
    const std::string report = logcheck::FormatDifferences(differences);
    // Exactly one test may differ: a change planted in one section must not upset how the others
    // are cut or compared.
    EXPECT_EQ(differences.differing, 1u) << report;
    const std::string line = LineOf(report, row.test);
    // substr cuts the report's line to the expected length. If the line is shorter, it is taken
    // whole and the comparison fails instead of throwing.
    EXPECT_EQ(line.substr(0, row.line.size()), row.line) << report;
  }
}

// A vector test that could not load its file wrote only its header: the
// difference says so.
TEST_F(LogCompareTest, AVectorTestThatLoadedNothing) {
  std::string agreeing = ReadFixture("agreeing.log");
  std::string only_header = agreeing;
  const std::string section = log_test::Section(agreeing, "NER vec");
  // The section was taken from the same text, so find succeeds; npos would make replace throw.
  only_header.replace(only_header.find(section), section.size(), log_test::Header("NER vec"));
  const std::string report =
      logcheck::FormatDifferences(logcheck::CompareLogs(agreeing, only_header));
  // "O O S-LOC" ends in two blanks because the full stop's missing entity leaves an empty place,
  // followed by its own blank.
  EXPECT_EQ(LineOf(report, "NER vec"),
            "NER vec: differs at first method, sentence 0: first log \"O O S-LOC  \", second log "
            "none (the second log's test wrote only its header: it could not load its saved "
            "file)");
}

// A test whose text holds one of its titles cannot be cut into items: it is
// compared line by line.
TEST_F(LogCompareTest, ATestThatCannotBeCutIsComparedByLines) {
  // The replaced text ends in a newline, and the title needs two before it to match, hence the
  // added "\n\n".
  const std::string holding_title = Plant(ReadFixture("agreeing.log"), "NER", "third method",
                                          "O O O \n", "O O O \n\nNE info, second method\n");
  const std::string why =
      "the title \"\\n\\nNE info, second method\\n\" occurs 2 times in the test: a text holds it";
  EXPECT_EQ(LineOf(logcheck::FormatDifferences(logcheck::CompareLogs(holding_title, holding_title)),
                   "NER"),
            "NER: same (compared as lines: " + why + ")");
  // The title is in both logs now, so the changed tag is the only difference between them.
  const std::string changed = Plant(holding_title, "NER", "third method", "S-LOC", "B-LOC");
  EXPECT_EQ(LineOf(logcheck::FormatDifferences(logcheck::CompareLogs(holding_title, changed)),
                   "NER"),
            "NER: differs at log line 63: first log \"O O S-LOC \", second log \"O O B-LOC \" (" + why +
                ")");
  // A line more in an earlier test of the second log: both lines are named.
  const std::string longer =
      Plant(changed, "SplitSentence", "second method", kTa, std::string("\n") + kTa);
  // Line numbers count from the top of the whole log. The extra newline in SplitSentence pushes
  // NER's line from 63 to 64 but is no difference of NER itself, whose lines are still paired with
  // each other.
  EXPECT_EQ(LineOf(logcheck::FormatDifferences(logcheck::CompareLogs(holding_title, longer)),
                   "NER"),
            "NER: differs at log line 63 (64 in the second log): first log \"O O S-LOC \", second "
            "log \"O O B-LOC \" (" + why + ")");
}

// The command line: the exit status says same, different or unreadable.
TEST_F(LogCompareTest, CommandLineAndExitStatus) {
  // Each "\n" becomes "\r\n", so this log differs from the fixture in every line's bytes and must
  // still compare as the same.
  std::string crlf;
  for (char c : ReadFixture("agreeing.log")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  quorl::testing::WriteFile("crlf_log.txt", crlf);
  const std::string agreeing = FixturePath("agreeing.log");
  // Status 0 means the same, 1 different, and 2 that no comparison was made: a file missing, a
  // file that can be read but is no whole log, or a wrong number of paths. A log of an empty text
  // is still a whole log, so it gives 1, with all ten tests differing.
  const std::vector<log_test::CliRow> rows = {
      {"the same log", {"--compare", agreeing, agreeing}, 0, "verdict: the logs are the same\n", ""},
      {"\\r\\n line ends read as \\n", {"--compare", agreeing, "crlf_log.txt"}, 0,
       "verdict: the logs are the same\n", ""},
      {"another build", {"--compare", agreeing, FixturePath("other_build.log")}, 1,
       "verdict: 2 of 10 tests differ\n", ""},
      {"an empty text against a text", {"--compare", FixturePath("empty_text.log"), agreeing}, 1,
       "verdict: 10 of 10 tests differ\n", ""},
      {"the second file missing", {"--compare", agreeing, "no_such_log.txt"}, 2, "",
       "cannot read no_such_log.txt"},
      {"the first not a log", {"--compare", FixturePath("../driver/short.gbk.txt"), agreeing}, 2,
       "", "short.gbk.txt is not a whole log of test_quorl_dll: it does not begin"},
      {"one path", {"--compare", agreeing}, 2, "", "usage: quorl_logcheck"},
      {"three paths", {"--compare", agreeing, agreeing, agreeing}, 2, "", "usage: quorl_logcheck"},
      {"help names it", {"--help"}, 0, "quorl_logcheck --compare FIRST_LOG SECOND_LOG", ""},
  };
  log_test::ExpectCliRows(rows);
}

}  // namespace
