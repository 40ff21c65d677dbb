// quorl_logcheck on hand-made logs: the agreeing fixture, a change planted in
// each test and method, texts that hold the log's separators, truncated logs,
// logs that are not the driver's, and headers out of order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/logcheck/log_test_support.h"
#include "tools/logcheck/log_check.h"

namespace {

using log_test::Check;
using log_test::Plant;
using log_test::ReadFixture;
using logcheck::Verdict;

// The bytes are written as escapes so that they match the fixtures whatever the encoding of this
// source. Keeping each character in its own constant also stops a hex escape from swallowing a
// following letter or digit that is itself a hex digit.
constexpr char kTa[] = "\xCB\xFB";      // 他
constexpr char kTaShe[] = "\xCB\xFD";   // 她
constexpr char kHen[] = "\xBA\xDC";     // 很
constexpr char kXiao[] = "\xD0\xA1";    // 小
constexpr char kLai[] = "\xC0\xB4";     // 来
constexpr char kLe[] = "\xC1\xCB";      // 了
constexpr char kPeriod[] = "\xA1\xA3";  // 。

// Joins byte constants and literals, which cannot be added with + since both are character arrays;
// the list turns each into a std::string first.
std::string Cat(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) out += part;
  return out;
}

using Edit = std::function<std::string(std::string)>;

// One edit of the agreeing log and all the findings it must cause. Listing every finding makes a
// row also state which methods stay untouched by the change.
struct PlantCase {
  const char* name;
  Edit edit;
  std::vector<std::string> expected;  // keys of every finding, in report order
};

// Builds an edit that runs later, when the table is walked. The test and anchor are kept as
// pointers, so they must be literals or live as long; the other two strings are copied. An empty
// anchor matches at the test's header, which lets a row edit the header itself. If the text is not
// found, Plant fails the test and returns the log unchanged.
Edit Replace(const char* test, const char* anchor, std::string old, std::string replacement) {
  return [=](std::string log) { return Plant(std::move(log), test, anchor, old, replacement); };
}

// Removes everything a vector test wrote after its header, as when it could
// not load its file.
std::string OnlyHeader(std::string log, const std::string& test) {
  // The section runs up to the next test's header, so putting the bare header in its place leaves
  // the neighbouring tests byte for byte as they were. The test must be in the log, since Section
  // takes a substring from its header.
  const std::string section = log_test::Section(log, test);
  const size_t at = log.find(section);
  return log.replace(at, section.size(), log_test::Header(test));
}

// A change in a method shows in the rows compared with it: a change in the
// reference (the second method) shows in every other method of its test and
// in the vector test that reads the same file.
TEST(LogcheckTest, FindsAChangePlantedInEachTestAndMethod) {
  const std::string agreeing = ReadFixture("agreeing.log");
  // A whole line with its trailing space and newline. Removing less would leave a broken or empty
  // line behind instead of a log with one sentence fewer.
  const std::string ta_line = Cat({kTa, "/r ", kLai, "/v ", kLe, "/ul ", kPeriod, "/x \n"});
  // Each edit touches the first match after its anchor, which fixes the position in the key.
  // Dropping an item or a sentence moves up everything behind it, yet one finding is expected, at
  // the first place that no longer fits: without item 1 of sentence 1, the old item 2 stands at 1,
  // and the key is "sentence 1/item 1". An added item is likewise reported where it was put in.
  // When a vector test has only its header left, the key stops at the method, as there is no
  // sentence to name.
  const std::vector<PlantCase> cases = {
      // SplitSentence: paragraphs against the first method, which is checked
      // against the second.
      {"SplitSentence paragraph", Replace("SplitSentence", "para info", kTa, kTaShe),
       {"differs SplitSentence/paragraphs/paragraph 1"}},
      {"SplitSentence first method", Replace("SplitSentence", "first method", kTa, kTaShe),
       {"differs SplitSentence/paragraphs/paragraph 1",
        "differs SplitSentence/first method/sentence 2"}},
      {"SplitSentence second method", Replace("SplitSentence", "second method", kTa, kTaShe),
       {"differs SplitSentence/first method/sentence 2"}},
      {"SplitSentence second method drops a sentence",
       Replace("SplitSentence", "second method", Cat({"\n", kTa, kLai, kLe, kPeriod}), ""),
       {"differs SplitSentence/first method/sentence 2"}},

      // The four token tests: the first method is regrouped from its lines.
      {"OSKEN first method", Replace("OSKEN", "first method", "/a ", "/d "),
       {"differs OSKEN/first method/sentence 1/item 2"}},
      {"OSKEN second method", Replace("OSKEN", "second method", "/a ", "/d "),
       {"differs OSKEN/first method/sentence 1/item 2", "differs OSKEN/third method/sentence 1/item 2",
        "differs OSKEN vec/first method/sentence 1/item 2",
        "differs OSKEN vec/second method/sentence 1/item 2"}},
      {"OSKEN third method", Replace("OSKEN", "third method", "/a ", "/d "),
       {"differs OSKEN/third method/sentence 1/item 2"}},
      {"OSKEN third method drops an item", Replace("OSKEN", "third method", Cat({kHen, "/d "}), ""),
       {"differs OSKEN/third method/sentence 1/item 1"}},
      {"OSKEN third method drops a sentence", Replace("OSKEN", "third method", ta_line, ""),
       {"differs OSKEN/third method/sentence 2"}},
      {"OSKEN first method gains an item",
       Replace("OSKEN", "first method", Cat({kTa, "/r "}), Cat({"X/n ", kTa, "/r "})),
       {"differs OSKEN/first method/sentence 2/item 0"}},
      {"NER first method", Replace("NER", "first method", "S-LOC", "B-LOC"),
       {"differs NER/first method/sentence 0/item 2"}},
      {"NER second method", Replace("NER", "second method", "S-LOC", "B-LOC"),
       {"differs NER/first method/sentence 0/item 2", "differs NER/third method/sentence 0/item 2",
        "differs NER vec/first method/sentence 0/item 2",
        "differs NER vec/second method/sentence 0/item 2"}},
      {"NER third method", Replace("NER", "third method", "S-LOC", "B-LOC"),
       {"differs NER/third method/sentence 0/item 2"}},
      {"WSD first method", Replace("WSD", "first method", "very; quite", "very; quiet"),
       {"differs WSD/first method/sentence 1/item 1"}},
      {"WSD second method", Replace("WSD", "second method", "very; quite", "very; quiet"),
       {"differs WSD/first method/sentence 1/item 1", "differs WSD/third method/sentence 1/item 1",
        "differs WSD vec/first method/sentence 1/item 1",
        "differs WSD vec/second method/sentence 1/item 1"}},
      {"WSD third method", Replace("WSD", "third method", "very; quite", "very; quiet"),
       {"differs WSD/third method/sentence 1/item 1"}},
      {"Parser first method", Replace("Parser", "first method", "<2, ADV>", "<3, ADV>"),
       {"differs Parser/first method/sentence 1/item 1"}},
      {"Parser second method", Replace("Parser", "second method", "<2, ADV>", "<3, ADV>"),
       {"differs Parser/first method/sentence 1/item 1",
        "differs Parser/third method/sentence 1/item 1",
        "differs Parser vec/first method/sentence 1/item 1",
        "differs Parser vec/second method/sentence 1/item 1"}},
      {"Parser third method", Replace("Parser", "third method", "<2, ADV>", "<3, ADV>"),
       {"differs Parser/third method/sentence 1/item 1"}},

      // SRL: a line per word with arguments, a group per argument.
      {"SRL first method", Replace("SRL", "first method", "LOC 1 2", "LOC 1 3"),
       {"differs SRL/first method/predicate 2/item 1"}},
      {"SRL second method", Replace("SRL", "second method", "LOC 1 2", "LOC 1 3"),
       {"differs SRL/first method/predicate 2/item 1", "differs SRL/third method/predicate 2/item 1"}},
      {"SRL third method", Replace("SRL", "third method", "LOC 1 2", "LOC 1 3"),
       {"differs SRL/third method/predicate 2/item 1"}},
      {"SRL third method drops a predicate",
       Replace("SRL", "third method", "^ \nA0 0 0 ^ \n", "^ \n"),
       {"differs SRL/third method/predicate 1"}},

      // Vector tests against the second method of their token test.
      {"OSKEN vec first method tag", Replace("OSKEN vec", "first method", "ns d a x ", "ns d v x "),
       {"differs OSKEN vec/first method/sentence 1/item 2"}},
      {"OSKEN vec first method word", Replace("OSKEN vec", "first method", kHen, kXiao),
       {"differs OSKEN vec/first method/sentence 1/item 1"}},
      {"OSKEN vec second method", Replace("OSKEN vec", "second method", "ns d a x ", "ns d v x "),
       {"differs OSKEN vec/second method/sentence 1/item 2"}},
      {"NER vec first method", Replace("NER vec", "first method", "S-LOC O O ", "S-LOC B-PER O "),
       {"differs NER vec/first method/sentence 1/item 1"}},
      {"NER vec second method", Replace("NER vec", "second method", "S-LOC O O ", "S-LOC B-PER O "),
       {"differs NER vec/second method/sentence 1/item 1"}},
      {"NER vec tags a word the second method left without one",
       Replace("NER vec", "first method", "O O S-LOC  \n", "O O S-LOC X \n"),
       {"differs NER vec/first method/sentence 0/item 3"}},
      {"WSD vec first method explanation",
       Replace("WSD vec", "first method", "big; huge; large  ", "big; huge; larger  "),
       {"differs WSD vec/first method/sentence 1/item 2"}},
      {"WSD vec first method sense tag", Replace("WSD vec", "first method", "hen3.1", "hen3.2"),
       {"differs WSD vec/first method/sentence 1/item 1"}},
      {"WSD vec second method",
       Replace("WSD vec", "second method", "big; huge; large  ", "big; huge; larger  "),
       {"differs WSD vec/second method/sentence 1/item 2"}},
      {"Parser vec first method", Replace("Parser vec", "first method", "2,ADV", "2,ADJ"),
       {"differs Parser vec/first method/sentence 1/item 1"}},
      {"Parser vec second method", Replace("Parser vec", "second method", "2,ADV", "2,ADJ"),
       {"differs Parser vec/second method/sentence 1/item 1"}},
      {"Parser vec first method drops a sentence",
       Replace("Parser vec", "first method", "2,SBV | 2,ADV | -1,HED | 2,WP | \n", ""),
       {"differs Parser vec/first method/sentence 1"}},
      {"NER vec could not load its file",
       [](std::string log) { return OnlyHeader(std::move(log), "NER vec"); },
       {"differs NER vec/first method", "differs NER vec/second method"}},
  };
  for (const PlantCase& row : cases) {
    SCOPED_TRACE(row.name);
    const log_test::Outcome outcome = Check(row.edit(agreeing));
    EXPECT_EQ(outcome.summary.verdict, Verdict::kDiffers);
    // Comparing the full list also catches one change being reported several times or spilling
    // into methods that are not compared with it.
    EXPECT_EQ(outcome.keys, row.expected);
  }
}

// The fixture as the driver wrote it agrees throughout, and every row counts
// every item as agreeing.
TEST(LogcheckTest, AgreeingFixtureAgreesInEveryRow) {
  const log_test::Outcome outcome = Check(ReadFixture("agreeing.log"));
  EXPECT_EQ(outcome.summary.verdict, Verdict::kAgree);
  EXPECT_TRUE(outcome.keys.empty());
  // Three rows for SplitSentence, three for each of the five tests from OSKEN to SRL, and two for
  // each of the four vector tests: 3 + 15 + 8 = 26. The loop below would pass on an empty table,
  // so the count is asserted first.
  ASSERT_EQ(outcome.summary.rows.size(), 26u);
  for (const logcheck::MethodRow& row : outcome.summary.rows) {
    SCOPED_TRACE(row.test + " " + row.method);
    // A method from which nothing was read would have 0 agreeing of 0 items and pass the
    // comparison below; this rules that out.
    EXPECT_GT(row.counts.items, 0u);
    // A row without a reference is itself what others are compared with, such as the second method
    // of OSKEN, so it has no agreeing count to check.
    if (!row.reference.empty()) {
      EXPECT_EQ(row.counts.agreeing, row.counts.items);
    }
  }
}

// Rows name their fixture and verdict because both vary: ambiguous findings alone leave the
// verdict at kAgree, while a single real difference among them makes it kDiffers.
struct AmbiguityCase {
  const char* name;
  const char* fixture;
  Edit edit;
  Verdict verdict;
  std::vector<std::string> expected;
};

// Lets the row without a change go through the same loop as the others; calling an empty
// std::function would throw.
Edit Unchanged() {
  return [](std::string log) { return log; };
}

// The same change wherever the text occurs: a library that answers so.
Edit ReplaceAll(std::string old, std::string replacement) {
  return [=](std::string log) {
    // The search goes on behind the text just put in, so a replacement that contains the old text
    // is not matched again without end. With "ns" found at 10 and "n/s" put there, the next search
    // starts at 13. As all methods receive the same change, they should still agree.
    for (size_t at = log.find(old); at != std::string::npos;
         at = log.find(old, at + replacement.size())) {
      log.replace(at, old.size(), replacement);
    }
    return log;
  };
}

// Texts that hold a separator: sentences the checker cannot read reliably
// are reported ambiguous, never as differences; differences elsewhere in
// the same log are still found.
TEST(LogcheckTest, TextsHoldingSeparatorsAreAmbiguousNeverFalseDifferences) {
  // The findings of the ambiguous fixture as it stands. A row that expects this same list says
  // that its edit falls where the checker cannot tell, and adds nothing to the report.
  const std::vector<std::string> as_written = {
      "ambiguous SplitSentence/paragraphs",
      "ambiguous OSKEN vec/first method/sentence 0/item 0",
      "ambiguous OSKEN vec/second method/sentence 0/item 0",
      "ambiguous WSD vec/first method/sentence 0/item 2",
      "ambiguous WSD vec/second method/sentence 0/item 2",
  };
  // How much becomes ambiguous depends on what can no longer be placed. A separator inside a text
  // costs one sentence, so a change in the next sentence is still a difference. An extra vector
  // line leaves the lines unpaired and costs the whole method, whose key then has no sentence. A
  // method title inside a text makes the borders of all three NER methods doubtful, and NER vec
  // with them, as it is compared with the second. The tags holding "/" or ", " are still read, so
  // those rows expect no finding.
  const std::vector<AmbiguityCase> cases = {
      {"as the driver wrote it", "ambiguous.log", Unchanged(), Verdict::kAgree, as_written},
      {"a change inside an ambiguous vector sentence", "ambiguous.log",
       Replace("OSKEN vec", "first method", "New York ", "New Yorx "), Verdict::kAgree, as_written},
      {"a change in an explanation that holds a newline", "ambiguous.log",
       Replace("WSD vec", "first method", "line\nbreak", "line\nbrake"), Verdict::kAgree,
       {"ambiguous SplitSentence/paragraphs", "ambiguous OSKEN vec/first method/sentence 0/item 0",
        "ambiguous OSKEN vec/second method/sentence 0/item 0",
        "ambiguous WSD vec/first method/sentence 0/item 2",
        "ambiguous WSD vec/first method/sentence 2/item 0",
        "ambiguous WSD vec/second method/sentence 0/item 2"}},
      {"a change in a plain sentence of the same log", "ambiguous.log",
       Replace("OSKEN vec", "first method", "r v ul x ", "r v u x "), Verdict::kDiffers,
       {"ambiguous SplitSentence/paragraphs", "ambiguous OSKEN vec/first method/sentence 0/item 0",
        "differs OSKEN vec/first method/sentence 1/item 2",
        "ambiguous OSKEN vec/second method/sentence 0/item 0",
        "ambiguous WSD vec/first method/sentence 0/item 2",
        "ambiguous WSD vec/second method/sentence 0/item 2"}},
      {"a change where items lack their form is real, and says so", "ambiguous.log",
       Replace("OSKEN", "third method", "York/ns", "Yorx/ns"), Verdict::kDiffers,
       {"ambiguous SplitSentence/paragraphs",
        "differs OSKEN/third method/sentence 0/item 1 (cut uncertain)",
        "ambiguous OSKEN vec/first method/sentence 0/item 0",
        "ambiguous OSKEN vec/second method/sentence 0/item 0",
        "ambiguous WSD vec/first method/sentence 0/item 2",
        "ambiguous WSD vec/second method/sentence 0/item 2"}},
      {"vector lines that cannot be paired", "ambiguous.log",
       Replace("OSKEN vec", "second method", "r v ul x \n", "r v ul x \nz \n"), Verdict::kAgree,
       {"ambiguous SplitSentence/paragraphs", "ambiguous OSKEN vec/first method/sentence 0/item 0",
        "ambiguous OSKEN vec/second method", "ambiguous WSD vec/first method/sentence 0/item 2",
        "ambiguous WSD vec/second method/sentence 0/item 2"}},
      {"a part-of-speech tag holding \"/\"", "agreeing.log", ReplaceAll("ns", "n/s"),
       Verdict::kAgree, {}},
      {"a sense tag holding \", \"", "agreeing.log", ReplaceAll("hen3.1", "hen3, 1"),
       Verdict::kAgree, {}},
      {"a text holding a method title", "agreeing.log",
       Replace("NER", "third method", "O O O \n", "O O O \n\nNE info, second method\n"),
       Verdict::kAgree,
       {"ambiguous NER/first method", "ambiguous NER/second method", "ambiguous NER/third method",
        "ambiguous NER vec/first method", "ambiguous NER vec/second method"}},
  };
  for (const AmbiguityCase& row : cases) {
    SCOPED_TRACE(row.name);
    const log_test::Outcome outcome = Check(row.edit(ReadFixture(row.fixture)));
    EXPECT_EQ(outcome.summary.verdict, row.verdict);
    // The keys are checked besides the verdict because kAgree alone would not show whether an
    // ambiguous sentence was reported or silently passed over.
    EXPECT_EQ(outcome.keys, row.expected);
  }
}

// The error is matched as a part of the reason, so a row pins down which check refused the log
// without repeating the full message.
struct UnreadableCase {
  const char* name;
  Edit edit;
  const char* error;  // a part of the reason given
};

// The second test must directly follow the first. One replacement covers both lengths, starting at
// the first section, and writes the two in reverse; with another test between them, it would
// overwrite bytes of that test.
std::string Swap(std::string log, const char* first, const char* second) {
  const std::string a = log_test::Section(log, first);
  const std::string b = log_test::Section(log, second);
  const size_t at = log.find(a);
  return log.replace(at, a.size() + b.size(), b + a);
}

// What is not a whole log of the driver gets exit status 2 and a reason.
TEST(LogcheckTest, RejectsWhatIsNotAWholeLogOfTheDriver) {
  const std::string agreeing = ReadFixture("agreeing.log");
  // The edits go from input that is no log at all to faults of a single line. Each row expects its
  // own reason, since a log refused on other grounds would hide that the intended check does not
  // work.
  const std::vector<UnreadableCase> cases = {
      {"empty", [](std::string) { return std::string(); }, "the log is empty"},
      {"a line of text", [](std::string) { return std::string("hello\n"); }, "does not begin"},
      {"an XML document",
       [](std::string) { return std::string("<?xml version=\"1.0\"?>\n<doc/>\n"); },
       "does not begin"},
      {"a byte before the first header", [](std::string log) { return "x" + log; },
       "does not begin"},
      {"cut before the SRL header",
       [](std::string log) { return log.substr(0, log.find(log_test::Header("SRL"))); },
       "the header of test SRL is missing"},
      {"cut inside the last line", [](std::string log) { return log.substr(0, log.size() - 3); },
       "line structure"},
      {"a header renamed", Replace("WSD", "", "test WSD\n", "test WSD2\n"),
       "the header of test WSD is missing"},
      {"a test left out",
       [](std::string log) {
         // The section is copied before the log changes and then located by its full text, so
         // exactly the bytes from one header to the next go and the tests around it still join
         // correctly.
         const std::string section = log_test::Section(log, "Parser");
         return log.erase(log.find(section), section.size());
       },
       "the header of test Parser is missing"},
      {"a test twice",
       [](std::string log) {
         // Inserting the section at its own position puts the copy right before the original. The
         // order of the tests stays correct, and only the count of headers is wrong.
         const std::string section = log_test::Section(log, "NER");
         return log.insert(log.find(section), section);
       },
       "appears 2 times"},
      {"two tests swapped", [](std::string log) { return Swap(std::move(log), "OSKEN", "NER"); },
       "out of order: test OSKEN comes after test NER"},
      {"a method title missing", Replace("NER", "", "\n\nNE info, second method\n", ""),
       "\"\\n\\nNE info, second method\\n\" is missing"},
      {"method titles swapped",
       [](std::string log) {
         // The swap goes through a placeholder because Plant takes the first match. Renaming
         // "first" straight to "second" would leave two titles reading "second", and the next step
         // would turn the first of them back.
         log = Plant(std::move(log), "SRL", "", "SRL info, first", "SRL info, XXXXX");
         log = Plant(std::move(log), "SRL", "", "SRL info, second", "SRL info, first");
         return Plant(std::move(log), "SRL", "", "SRL info, XXXXX", "SRL info, second");
       },
       "out of place"},
      {"a sentence line without its end", Replace("NER", "third method", "O O O O O O O \n", "O"),
       "line structure"},
  };
  for (const UnreadableCase& row : cases) {
    SCOPED_TRACE(row.name);
    const log_test::Outcome outcome = Check(row.edit(agreeing));
    EXPECT_EQ(outcome.summary.verdict, Verdict::kUnreadable);
    EXPECT_NE(outcome.summary.error.find(row.error), std::string::npos) << outcome.summary.error;
    // A refused log must yield no findings either: a caller that prints them as they arrive would
    // otherwise show differences from a log that could not be read.
    EXPECT_TRUE(outcome.keys.empty());
  }
}

// No proper prefix of a log passes for an agreeing one: up to the last
// test's header each is unreadable, after it each is unreadable or differs.
TEST(LogcheckTest, EveryTruncationOfTheLogIsCaught) {
  const std::string agreeing = ReadFixture("agreeing.log");
  // The position where the last header begins. A prefix of up to this many bytes holds nothing of
  // that header, so a whole test is certainly missing.
  const size_t last_header = agreeing.find(log_test::Header("Parser vec"));
  for (size_t size = 0; size < agreeing.size(); ++size) {
    // Taking the prefix from a view avoids copying the log once for every length; the view stays
    // valid because the string outlives the loop.
    const log_test::Outcome outcome = Check(std::string_view(agreeing).substr(0, size));
    if (size <= last_header) {
      ASSERT_EQ(outcome.summary.verdict, Verdict::kUnreadable) << "prefix of " << size;
    } else {
      // The weaker check is deliberate. Once the last header is there, a cut between two lines can
      // leave a readable log with sentences missing, which counts as a difference, while a cut
      // inside a line makes it unreadable. Either is accepted, agreement is not.
      ASSERT_NE(outcome.summary.verdict, Verdict::kAgree) << "prefix of " << size;
    }
  }
}

// A log written where text mode ends lines with "\r\n" reads as the same log.
TEST(LogcheckTest, ReadsCrLfLineEndsAsNewlines) {
  // Both branches build a std::string because the conditional needs one common type. The input
  // must have plain "\n" line ends, or a second "\r" would be added.
  auto crlf = [](const std::string& log) {
    std::string out;
    for (char c : log) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  const std::string agreeing = ReadFixture("agreeing.log");
  const log_test::Outcome lf = Check(agreeing);
  const log_test::Outcome crlf_outcome = Check(crlf(agreeing));
  EXPECT_EQ(crlf_outcome.summary.verdict, Verdict::kAgree);
  // The loop below uses one index for both tables, so equal sizes are asserted before it starts.
  ASSERT_EQ(crlf_outcome.summary.rows.size(), lf.summary.rows.size());
  for (size_t k = 0; k < lf.summary.rows.size(); ++k) {
    EXPECT_EQ(crlf_outcome.summary.rows[k].counts.agreeing, lf.summary.rows[k].counts.agreeing);
  }
  // The change is planted before the line ends are converted, since Plant looks for headers
  // written with "\n" and would not find them afterwards. The key is the same as for the plain
  // log, so the added bytes shift neither sentence nor item numbers.
  const log_test::Outcome planted =
      Check(crlf(Plant(agreeing, "NER", "third method", "S-LOC", "B-LOC")));
  EXPECT_EQ(planted.keys, std::vector<std::string>{"differs NER/third method/sentence 0/item 2"});
}

}  // namespace
