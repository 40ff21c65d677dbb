// quorl_logcheck on logs that the driver writes under the scripted stand-in:
// the fixtures are such logs, and a document changed for one way of building
// in one test shows in exactly the rows that read that document.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver/globals.h"
#include "driver/run_sequence.h"
#include "tests/logcheck/fixture_document.h"
#include "tests/logcheck/log_test_support.h"
#include "tests/standin/standin.h"
#include "tests/support/files.h"
#include "tests/support/scratch_test.h"

namespace {

using logcheck::Verdict;
using standin::Document;

// Each test in a folder of its own, where the driver writes its log.
class LogcheckDriverTest : public quorl::testing::ScratchTest {};

// A relative name, so the log lands in the current folder, which is the running test's own.
// Several runs within one test reuse the name, as RunDriver truncates the file each time.
constexpr char kLogFile[] = "logcheck_driver_log.txt";

// Runs the ten tests in order, the script set for each by prepare(test, script).
std::string RunDriver(const std::function<void(size_t, standin::Script&)>& prepare) {
  standin::Reset();
  // The same text for every run, whatever documents the script holds, so two runs can differ only
  // through their scripts.
  g_text = "test.txt as the driver read it\n";
  // Closing a stream that is not open sets its fail bit, and clear() drops that before the file is
  // opened anew.
  g_log.close();
  g_log.clear();
  g_log.open(kLogFile, std::ios::out | std::ios::trunc);
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns a string.
  EXPECT_TRUE(g_log.is_open());
  for (size_t test = 0; test < kTestSequence.size(); ++test) {
    // Must come before run(), which works from the script as it stands at that moment. The index
    // lets a caller treat one test differently from the others.
    prepare(test, standin::script());
    kTestSequence[test].run();
  }
  // Closing flushes what is still buffered; without it the file read back below could lack the end
  // of the log.
  g_log.close();
  standin::Reset();
  return quorl::testing::ReadFile(kLogFile);
}

// Gives the same document to all three ways of building in all tests, so the log holds no
// disagreement that was planted.
std::string RunDriverOn(const Document& document) {
  return RunDriver([&](size_t, standin::Script& script) {
    script.from_txt = script.from_xml = script.from_string = document;
  });
}

// Counts sentences from 0 through the whole document, not per paragraph, and returns a reference
// so that callers edit the document in place. Only the sentence number is checked; word must be a
// valid index in that sentence.
standin::Word& WordAt(Document& document, size_t sentence, size_t word) {
  for (standin::Paragraph& paragraph : document.paragraphs) {
    if (sentence < paragraph.sentences.size()) return paragraph.sentences[sentence].words[word];
    // Makes the number relative to the next paragraph. With paragraphs of 2 and 3 sentences,
    // sentence 3 is past the first, becomes 1, and finds the second sentence of the second
    // paragraph.
    sentence -= paragraph.sentences.size();
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so a reference is still
  // needed; the first word serves, which requires a document that has one.
  ADD_FAILURE() << "no such sentence";
  return document.paragraphs[0].sentences[0].words[0];
}

// Numbers sentences as WordAt does, so the same index means the same sentence in both.
standin::Sentence& SentenceAt(Document& document, size_t sentence) {
  for (standin::Paragraph& paragraph : document.paragraphs) {
    if (sentence < paragraph.sentences.size()) return paragraph.sentences[sentence];
    sentence -= paragraph.sentences.size();
  }
  ADD_FAILURE() << "no such sentence";
  return document.paragraphs[0].sentences[0];
}

// The fixtures hold the very bytes the driver writes for their documents.
TEST_F(LogcheckDriverTest, FixturesAreWhatTheDriverWrites) {
  // A whole-file comparison: a change to the driver's log format or to a fixture document needs
  // the stored log renewed with it.
  EXPECT_EQ(RunDriverOn(fixture_document::AgreeingDocument()),
            log_test::ReadFixture("agreeing.log"));
  EXPECT_EQ(RunDriverOn(fixture_document::AmbiguousDocument()),
            log_test::ReadFixture("ambiguous.log"));
}

// Runs in which the library answers alike through every way: they agree,
// ambiguous texts included, also when there is nothing at all to compare.
TEST_F(LogcheckDriverTest, RunsWhereEveryWayAnswersAlikeAgree) {
  struct Case {
    const char* name;
    std::function<void(size_t, standin::Script&)> prepare;
    std::vector<std::string> expected;
    // Ambiguous findings leave the verdict at kAgree, so only the rows that compare nothing
    // override this default.
    Verdict verdict = Verdict::kAgree;
  };
  // The returned function holds its own copy of the document, since the parameter is gone by the
  // time RunDriver calls it.
  auto everywhere = [](Document document) {
    return [document](size_t, standin::Script& script) {
      script.from_txt = script.from_xml = script.from_string = document;
    };
  };
  const std::vector<Case> cases = {
      {"the agreeing document", everywhere(fixture_document::AgreeingDocument()), {}},
      {"the ambiguous document", everywhere(fixture_document::AmbiguousDocument()),
       {"ambiguous SplitSentence/paragraphs", "ambiguous OSKEN vec/first method/sentence 0/item 0",
        "ambiguous OSKEN vec/second method/sentence 0/item 0",
        "ambiguous WSD vec/first method/sentence 0/item 2",
        "ambiguous WSD vec/second method/sentence 0/item 2"}},
      // Nothing written is nothing compared, not agreement.
      {"an empty document", everywhere(Document()), {}, Verdict::kNothingToCompare},
      {"no saved file loads",
       [](size_t, standin::Script& script) {
         for (const char* file : {"test_osken.xml", "test_ner.xml", "test_wsd.xml", "test_parser.xml"}) {
           script.xml_status[file] = 1;
         }
         // The other two ways get an empty document, so that neither brings in items when the
         // saved files fail to load.
         script.from_txt = script.from_string = Document();
       },
       {},
       Verdict::kNothingToCompare},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const log_test::Outcome outcome = log_test::Check(RunDriver(row.prepare));
    EXPECT_EQ(outcome.summary.verdict, row.verdict) << outcome.summary.error;
    EXPECT_EQ(outcome.keys, row.expected);
  }
}

enum class Build { kFromTxt, kFromXml, kFromString };

// The expected keys are matched as a whole list, so they must stand in the order in which the
// check reports its findings.
struct PlantCase {
  const char* name;
  size_t test;  // index in the run sequence
  Build build;  // the document that test builds this way differs
  std::function<void(Document&)> change;
  std::vector<std::string> expected;
};

// The change is made only while its test runs; the later vector tests read
// the saved file of the unchanged document.
TEST_F(LogcheckDriverTest, FindsWhatTheDriverLogsOfAChangedDocument) {
  const Document base = fixture_document::AgreeingDocument();
  // These repeat the order of kTestSequence by hand and must follow any reordering there, or a
  // change is planted in the wrong test.
  constexpr size_t kSplit = 0, kOsken = 1, kNer = 2, kWsd = 3, kParser = 4, kSrl = 5;
  constexpr size_t kOskenVec = 6, kNerVec = 7, kWsdVec = 8, kParserVec = 9;
  auto tag = [](Document& d) { WordAt(d, 1, 2).pos = "d"; };
  auto entity = [](Document& d) { WordAt(d, 0, 2).ne = "B-LOC"; };
  // The new explanation contains a semicolon, and the rows still expect a single differing item
  // for the word.
  auto sense = [](Document& d) { WordAt(d, 1, 1).sense.explanation = "very; quiet"; };
  auto head = [](Document& d) { WordAt(d, 1, 1).parse.head = 3; };
  // SRL findings are numbered by predicate, not by sentence: args[1] of word 3 in sentence 3 shows
  // up as predicate 2, item 1.
  auto span = [](Document& d) { WordAt(d, 3, 3).args[1].last = 3; };
  auto sentence_text = [](Document& d) { SentenceAt(d, 2).text = "changed"; };
  // From OSKEN to SRL, a change in the text file shows in the first method and one in the string
  // in the third. The saved file feeds the second method, which the others are compared with, so
  // changing it makes both differ. The vector tests are held against that same method: changing
  // OSKEN's saved document in test 1 gives four findings, two of them in OSKEN vec, although test
  // 6 itself reads the unchanged document. SRL has no vector test, hence two.
  const std::vector<PlantCase> cases = {
      {"paragraph text", kSplit, Build::kFromTxt,
       [](Document& d) { d.paragraphs[1].text = "changed"; },
       {"differs SplitSentence/paragraphs/paragraph 1"}},
      {"sentence read back from the saved file", kSplit, Build::kFromXml, sentence_text,
       {"differs SplitSentence/paragraphs/paragraph 1",
        "differs SplitSentence/first method/sentence 2"}},
      {"sentence split from the string", kSplit, Build::kFromString, sentence_text,
       {"differs SplitSentence/first method/sentence 2"}},
      {"OSKEN from the text file", kOsken, Build::kFromTxt, tag,
       {"differs OSKEN/first method/sentence 1/item 2"}},
      {"OSKEN from the saved file", kOsken, Build::kFromXml, tag,
       {"differs OSKEN/first method/sentence 1/item 2", "differs OSKEN/third method/sentence 1/item 2",
        "differs OSKEN vec/first method/sentence 1/item 2",
        "differs OSKEN vec/second method/sentence 1/item 2"}},
      {"OSKEN from the string", kOsken, Build::kFromString, tag,
       {"differs OSKEN/third method/sentence 1/item 2"}},
      {"NER from the text file", kNer, Build::kFromTxt, entity,
       {"differs NER/first method/sentence 0/item 2"}},
      // The first method has no sentences: of the two S-LOC in a row it
      // holds, the second is the one the reference lacks as well as the first.
      {"NER from the saved file, a tag lost", kNer, Build::kFromXml,
       [](Document& d) { WordAt(d, 0, 2).ne = std::nullopt; },
       {"differs NER/first method/sentence 1/item 1", "differs NER/third method/sentence 0/item 2",
        "differs NER vec/first method/sentence 0/item 2",
        "differs NER vec/second method/sentence 0/item 2"}},
      {"NER from the string", kNer, Build::kFromString, entity,
       {"differs NER/third method/sentence 0/item 2"}},
      {"WSD from the text file", kWsd, Build::kFromTxt, sense,
       {"differs WSD/first method/sentence 1/item 1"}},
      {"WSD from the saved file, a sense lost", kWsd, Build::kFromXml,
       [](Document& d) { WordAt(d, 1, 1).sense.status = 1; },
       {"differs WSD/first method/sentence 1/item 1", "differs WSD/third method/sentence 1/item 1",
        "differs WSD vec/first method/sentence 1/item 1",
        "differs WSD vec/second method/sentence 1/item 1"}},
      {"WSD from the string", kWsd, Build::kFromString, sense,
       {"differs WSD/third method/sentence 1/item 1"}},
      {"Parser from the text file", kParser, Build::kFromTxt, head,
       {"differs Parser/first method/sentence 1/item 1"}},
      {"Parser from the saved file", kParser, Build::kFromXml, head,
       {"differs Parser/first method/sentence 1/item 1", "differs Parser/third method/sentence 1/item 1",
        "differs Parser vec/first method/sentence 1/item 1",
        "differs Parser vec/second method/sentence 1/item 1"}},
      {"Parser from the string", kParser, Build::kFromString, head,
       {"differs Parser/third method/sentence 1/item 1"}},
      {"SRL from the text file", kSrl, Build::kFromTxt, span,
       {"differs SRL/first method/predicate 2/item 1"}},
      {"SRL from the saved file", kSrl, Build::kFromXml, span,
       {"differs SRL/first method/predicate 2/item 1", "differs SRL/third method/predicate 2/item 1"}},
      {"SRL from the string", kSrl, Build::kFromString, span,
       {"differs SRL/third method/predicate 2/item 1"}},
      {"OSKEN vec", kOskenVec, Build::kFromXml, tag,
       {"differs OSKEN vec/first method/sentence 1/item 2",
        "differs OSKEN vec/second method/sentence 1/item 2"}},
      {"NER vec", kNerVec, Build::kFromXml, entity,
       {"differs NER vec/first method/sentence 0/item 2",
        "differs NER vec/second method/sentence 0/item 2"}},
      {"WSD vec", kWsdVec, Build::kFromXml, sense,
       {"differs WSD vec/first method/sentence 1/item 1",
        "differs WSD vec/second method/sentence 1/item 1"}},
      {"Parser vec", kParserVec, Build::kFromXml, head,
       {"differs Parser vec/first method/sentence 1/item 1",
        "differs Parser vec/second method/sentence 1/item 1"}},
  };
  for (const PlantCase& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string log = RunDriver([&](size_t test, standin::Script& script) {
      // Restores all three documents before each test, which also undoes the change once the
      // chosen test has run.
      script.from_txt = script.from_xml = script.from_string = base;
      if (test != row.test) return;
      // Must be a reference: change() has to edit the script's own document, and base stays as it
      // is for the next row.
      Document& changed = row.build == Build::kFromTxt   ? script.from_txt
                          : row.build == Build::kFromXml ? script.from_xml
                                                         : script.from_string;
      row.change(changed);
    });
    const log_test::Outcome outcome = log_test::Check(log);
    EXPECT_EQ(outcome.summary.verdict, Verdict::kDiffers) << outcome.summary.error;
    // Comparing the full list also catches surplus findings, such as one changed item making later
    // items differ too.
    EXPECT_EQ(outcome.keys, row.expected);
  }
}

}  // namespace
