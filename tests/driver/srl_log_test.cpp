// The semantic-role test's log and library calls under the stand-in.
#include <string>
#include <vector>

#include "driver/driver_tests.h"
#include "tests/driver/driver_log_fixture.h"

namespace {

using standin::Arg;
using standin::MakeDocument;
using standin::MakeParagraph;
using standin::MakeSentence;
using standin::Word;

Word WithArgs(std::vector<Arg> args) {
  Word word;
  word.args = std::move(args);
  return word;
}

// One sentence of four words: word 1 has two arguments, word 3 one.
standin::Document FourWords() {
  return MakeDocument({MakeParagraph(
      "", {MakeSentence("", {WithArgs({}), WithArgs({{"T1", 0, 0}, {"T2", 2, 3}}), WithArgs({}),
                             WithArgs({{"T1", 2, 2}})})})});
}

class SrlLogTest : public DriverLogTest {};

// The worked example: one line per word with arguments, none for the others.
TEST_F(SrlLogTest, WorkedExample) {
  standin::UseEverywhere(FourWords());
  EXPECT_EQ(TestSRL(), 0);
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest SRL\n"
            "\n\nSRL info, first method\n"
            "\nT1 0 0 ^ T2 2 3 ^ "
            "\nT1 2 2 ^ "
            "\n\nSRL info, second method\n"
            "\nT1 0 0 ^ T2 2 3 ^ "
            "\nT1 2 2 ^ "
            "\n\nSRL info, third method\n"
            "\nT1 0 0 ^ T2 2 3 ^ "
            "\nT1 2 2 ^ ");
}

// Words without arguments (a count of 0 or below) write nothing at all.
TEST_F(SrlLogTest, NoArguments) {
  Word negative;
  negative.arg_count = -1;
  standin::UseEverywhere(MakeDocument(
      {MakeParagraph("", {MakeSentence("", {Word(), negative}), MakeSentence("")}), MakeParagraph("")}));
  TestSRL();
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest SRL\n"
            "\n\nSRL info, first method\n"
            "\n\nSRL info, second method\n"
            "\n\nSRL info, third method\n");
}

// A null type text writes nothing in its place; its separators and the
// spans stay. Negative span ints keep their sign.
TEST_F(SrlLogTest, NullTypeText) {
  standin::UseEverywhere(MakeDocument(
      {MakeParagraph("", {MakeSentence("", {WithArgs({{std::nullopt, 1, 2}, {"A1", -1, 10}})})})}));
  TestSRL();
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest SRL\n"
            "\n\nSRL info, first method\n"
            "\n 1 2 ^ A1 -1 10 ^ "
            "\n\nSRL info, second method\n"
            "\n 1 2 ^ A1 -1 10 ^ "
            "\n\nSRL info, third method\n"
            "\n 1 2 ^ A1 -1 10 ^ ");
}

// Arguments are asked for by each word form in turn; the first file is saved
// before the first heading, the second after the third method's output and
// the third heading comes after the third build's passes.
TEST_F(SrlLogTest, CallsAndSaves) {
  standin::UseEverywhere(MakeDocument(
      {MakeParagraph("", {MakeSentence("", {WithArgs({{"T1", 0, 0}})})})}));
  g_text = "t\n";
  SnapshotLogAt({"SaveDOM(test_srl.xml)", "SRL()", "SaveDOM(test_srl_string.xml)"});
  TestSRL();
  const std::vector<std::string> expected = {
      "CreateDOMFromTxt(test.txt)",
      "SplitSentence()",
      "SRL()",
      "SaveDOM(test_srl.xml)",
      "CountWordInDocument()",
      "CountPredArgToWord(0)",
      "_GetPredArgToWord(1,0)",
      "CreateDOMFromXml(test_srl.xml)",
      "CountSentenceInDocument()",
      "CountWordInSentence(0)",
      "CountPredArgToWord(0,0)",
      "_GetPredArgToWord(1,0,0)",
      "CreateDOMFromString(t\n)",
      "SplitSentence()",
      "SRL()",
      "CountParagraphInDocument()",
      "CountSentenceInParagraph(0)",
      "CountWordInSentence(0,0)",
      "CountPredArgToWord(0,0,0)",
      "_GetPredArgToWord(1,0,0,0)",
      "SaveDOM(test_srl_string.xml)",
  };
  EXPECT_EQ(standin::Calls(), expected);
  const std::string log = TakeLog();
  ASSERT_EQ(snapshots_.size(), 4u);
  EXPECT_EQ(snapshots_[1].second, "\n\n------------\ntest SRL\n");  // at SaveDOM(test_srl.xml)
  EXPECT_EQ(snapshots_[2].second.find("third method"), std::string::npos);  // at the second SRL()
  EXPECT_EQ(snapshots_[3].second, log);  // at SaveDOM(test_srl_string.xml)
}

}  // namespace
