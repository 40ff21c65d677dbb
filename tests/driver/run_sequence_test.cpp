// The run sequence: the ten tests in order, each running whatever the one
// before it did.
#include <functional>
#include <string>
#include <vector>

#include "driver/call_failures.h"
#include "driver/run_sequence.h"
#include "tests/driver/driver_log_fixture.h"

namespace {

class RunSequenceTest : public DriverLogTest {};

TEST_F(RunSequenceTest, TenTestsInOrder) {
  std::vector<std::string> names;
  // Reads the table without running a step, so a changed order or name shows up here apart from
  // any log difference.
  for (const TestStep& step : kTestSequence) names.emplace_back(step.name);
  const std::vector<std::string> expected = {
      "TestSplitSentence", "TestOsken",    "TestNER",    "TestWSD",    "TestParser",
      "TestSRL",           "TestOskenVec", "TestNERVec", "TestWSDVec", "TestParserVec"};
  EXPECT_EQ(names, expected);
}

// The whole run over an empty document, with test_ner.xml unreadable: the
// NER vector test stops after its header and the WSD one still runs.
TEST_F(RunSequenceTest, WholeRunOverAnEmptyDocument) {
  // Must follow the fixture's setup, which resets the script. TestNER loads the same file earlier
  // in the run, yet its section below is still expected with all three methods; only the vector
  // test's section is cut short.
  standin::script().xml_status["test_ner.xml"] = 1;
  RunTestSequence();
  // TakeLog closes the log first, so buffered output is included. The literals join into one
  // string and the match is exact, down to each newline. With no paragraphs or words to print,
  // only the headings appear.
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest SplitSentence\n"
            "\n\nbefore split sentence, para info"
            "\n\nsent info, first method"
            "\n\nsent info, second method"
            "\n\n------------\ntest OSKEN\n"
            "\n\nword and POS info, first method\n"
            "\n\nword and POS info, second method\n"
            "\n\nword and POS info, third method\n"
            "\n\n------------\ntest NER\n"
            "\n\nNE info, first method\n"
            "\n\nNE info, second method\n"
            "\n\nNE info, third method\n"
            "\n\n------------\ntest WSD\n"
            "\n\nWSD info, first method\n"
            "\n\nWSD info, second method\n"
            "\n\nWSD info, third method\n"
            "\n\n------------\ntest Parser\n"
            "\n\nParser info, first method\n"
            "\n\nParser info, second method\n"
            "\n\nParser info, third method\n"
            "\n\n------------\ntest SRL\n"
            "\n\nSRL info, first method\n"
            "\n\nSRL info, second method\n"
            "\n\nSRL info, third method\n"
            "\n\n------------\ntest OSKEN vec\n"
            "\nfirst method\n"
            "\nsecond method\n"
            "\n\n------------\ntest NER vec\n"
            "\n\n------------\ntest WSD vec\n"
            "\nfirst method\n"
            "\nsecond method\n"
            "\n\n------------\ntest Parser vec\n"
            "\nfirst method\n"
            "\nsecond method\n");
}

// Which statuses count as failed calls: not a word's "no value" from GetWSD
// or GetParse, nor an array fill's status; a saved file that does not load
// does, in the token test that reads it back and in its vector test.
TEST_F(RunSequenceTest, WhichStatusesAreFailures) {
  struct Row {
    const char* name;
    std::function<void(standin::Script&)> script;
    const char* summary;
  };
  const std::vector<Row> rows = {
      {"per-word statuses and array fills",
       [](standin::Script&) {
         standin::Word word;
         word.word = "w";
         word.sense.status = 1;
         word.parse.status = 2;
         word.args = {{"A0", 0, 0}};
         word.arg_fill_status = 3;
         standin::Sentence sentence = standin::MakeSentence("w", {word, word});
         sentence.fill_status = 4;
         standin::UseEverywhere(
             standin::MakeDocument({standin::MakeParagraph("w", {sentence})}));
       },
       ""},
      {"a saved file that does not load",
       [](standin::Script& script) { script.xml_status["test_ner.xml"] = 1; },
       "test_quorl_dll: 2 library calls failed, the first: CreateDOMFromXml(test_ner.xml) in "
       "TestNER returned 1"},
      {"every pass", [](standin::Script& script) { script.pass_status = 9; },
       "test_quorl_dll: 22 library calls failed, the first: SplitSentence in TestSplitSentence "
       "returned 9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StartCase();
    row.script(standin::script());
    RunTestSequence();
    EXPECT_EQ(FailureSummary(RunCallFailures(), true), row.summary);
  }
}

// The files each test builds from and saves, in run order.
TEST_F(RunSequenceTest, DocumentFilesInRunOrder) {
  // No load status is scripted here, so the NER vector test is not cut short on that account.
  RunTestSequence();
  std::vector<std::string> files;
  for (const std::string& call : standin::DocumentCalls()) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Other document calls are dropped, while the order of the saves and loads is kept.
    if (call.rfind("SaveDOM(", 0) == 0 || call.rfind("CreateDOMFromXml(", 0) == 0) {
      files.push_back(call);
    }
  }
  // The first six tests give three entries each: save a file, load it back, then save the _string
  // variant. The four vector tests only load, which makes 18 + 4 = 22 entries. They read the files
  // saved by the earlier tests of the same name, not the _string ones, so moving a vector test
  // ahead of its partner would leave it without this run's file.
  const std::vector<std::string> expected = {
      "SaveDOM(test_splitsentence.xml)",        "CreateDOMFromXml(test_splitsentence.xml)",
      "SaveDOM(test_splitsentence_string.xml)", "SaveDOM(test_osken.xml)",
      "CreateDOMFromXml(test_osken.xml)",       "SaveDOM(test_osken_string.xml)",
      "SaveDOM(test_ner.xml)",                  "CreateDOMFromXml(test_ner.xml)",
      "SaveDOM(test_ner_string.xml)",           "SaveDOM(test_wsd.xml)",
      "CreateDOMFromXml(test_wsd.xml)",         "SaveDOM(test_wsd_string.xml)",
      "SaveDOM(test_parser.xml)",               "CreateDOMFromXml(test_parser.xml)",
      "SaveDOM(test_parser_string.xml)",        "SaveDOM(test_srl.xml)",
      "CreateDOMFromXml(test_srl.xml)",         "SaveDOM(test_srl_string.xml)",
      "CreateDOMFromXml(test_osken.xml)",       "CreateDOMFromXml(test_ner.xml)",
      "CreateDOMFromXml(test_wsd.xml)",         "CreateDOMFromXml(test_parser.xml)",
  };
  EXPECT_EQ(files, expected);
}

}  // namespace
