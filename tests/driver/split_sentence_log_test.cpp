// The sentence-splitting test's log and library calls under the stand-in.
#include <algorithm>
#include <string>
#include <vector>

#include "driver/driver_tests.h"
#include "tests/driver/driver_log_fixture.h"

namespace {

using standin::Document;
using standin::MakeDocument;
using standin::MakeParagraph;
using standin::MakeSentence;

// Paragraph texts "A1 A2" and "B1"; sentences A1, A2 in paragraph 0, B1 in 1.
Document TwoParagraphs() {
  return MakeDocument({MakeParagraph("A1 A2", {MakeSentence("A1"), MakeSentence("A2")}),
                       MakeParagraph("B1", {MakeSentence("B1")})});
}

class SplitSentenceLogTest : public DriverLogTest {};

// The worked example: 162 characters, 20 of them newlines, no final newline.
TEST_F(SplitSentenceLogTest, WorkedExample) {
  standin::UseEverywhere(TwoParagraphs());
  const std::string expected =
      "\n\n------------\ntest SplitSentence\n"
      "\n\nbefore split sentence, para info"
      "\npara 0:\nA1 A2"
      "\npara 1:\nB1"
      "\n\nsent info, first method"
      "\nA1\nA2\nB1"
      "\n\nsent info, second method"
      "\nA1\nA2\nB1";
  ASSERT_EQ(expected.size(), 162u);
  ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 20);
  EXPECT_EQ(TestSplitSentence(), 0);
  EXPECT_EQ(TakeLog(), expected);
}

// Nothing is flushed by this test: the text stays buffered until a later
// end-of-line or the close of the log.
TEST_F(SplitSentenceLogTest, WritesNoEndOfLine) {
  standin::UseEverywhere(TwoParagraphs());
  TestSplitSentence();
  EXPECT_EQ(quorl::testing::ReadFile(LogFile()), "");
  EXPECT_EQ(TakeLog().size(), 162u);
}

// A null paragraph text keeps its label; a null sentence leaves no trace.
TEST_F(SplitSentenceLogTest, NullTexts) {
  Document from_txt = TwoParagraphs();
  from_txt.paragraphs[1].text.reset();
  Document from_xml = TwoParagraphs();
  from_xml.paragraphs[0].sentences[1].text.reset();  // A2, document-wide sentence 1
  Document from_string = TwoParagraphs();
  from_string.paragraphs[1].sentences[0].text.reset();  // B1, sentence (1, 0)
  standin::script().from_txt = from_txt;
  standin::script().from_xml = from_xml;
  standin::script().from_string = from_string;

  EXPECT_EQ(TestSplitSentence(), 0);
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest SplitSentence\n"
            "\n\nbefore split sentence, para info"
            "\npara 0:\nA1 A2"
            "\npara 1:"
            "\n\nsent info, first method"
            "\nA1\nB1"
            "\n\nsent info, second method"
            "\nA1\nA2");
}

// Without paragraphs or sentences only the titles remain, one empty line apart.
TEST_F(SplitSentenceLogTest, EmptyDocument) {
  EXPECT_EQ(TestSplitSentence(), 0);
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest SplitSentence\n"
            "\n\nbefore split sentence, para info"
            "\n\nsent info, first method"
            "\n\nsent info, second method");
}

// Labels are plain decimals: "para 9:" and "para 10:". A paragraph without
// sentences writes nothing in the second method.
TEST_F(SplitSentenceLogTest, TwoDigitLabels) {
  Document d;
  d.paragraphs.resize(11);
  d.paragraphs[9].text = "P9";
  d.paragraphs[10].text = "P10";
  d.paragraphs[10].sentences = {MakeSentence("S10")};
  standin::UseEverywhere(d);
  TestSplitSentence();
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest SplitSentence\n"
            "\n\nbefore split sentence, para info"
            "\npara 0:\npara 1:\npara 2:\npara 3:\npara 4:\npara 5:\npara 6:\npara 7:\npara 8:"
            "\npara 9:\nP9"
            "\npara 10:\nP10"
            "\n\nsent info, first method"
            "\nS10"
            "\n\nsent info, second method"
            "\nS10");
}

// A count below zero gives no iteration in any loop.
TEST_F(SplitSentenceLogTest, NegativeCounts) {
  Document d = TwoParagraphs();
  d.paragraph_count = -1;
  d.sentence_count = -3;
  standin::UseEverywhere(d);
  TestSplitSentence();
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest SplitSentence\n"
            "\n\nbefore split sentence, para info"
            "\n\nsent info, first method"
            "\n\nsent info, second method");
}

// A saved file that cannot be read back lists no sentence and the test goes on.
TEST_F(SplitSentenceLogTest, UnreadableSavedFile) {
  standin::UseEverywhere(TwoParagraphs());
  standin::script().xml_status["test_splitsentence.xml"] = 2;
  EXPECT_EQ(TestSplitSentence(), 0);
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest SplitSentence\n"
            "\n\nbefore split sentence, para info"
            "\npara 0:\nA1 A2"
            "\npara 1:\nB1"
            "\n\nsent info, first method"
            "\n\nsent info, second method"
            "\nA1\nA2\nB1");
}

// Every library call in order: each count once per loop, g_text passed as
// the in-memory document, no ClearDOM before it.
TEST_F(SplitSentenceLogTest, LibraryCallOrder) {
  standin::UseEverywhere(TwoParagraphs());
  g_text = "A1 A2\nB1\n";
  TestSplitSentence();
  const std::vector<std::string> expected = {
      "CreateDOMFromTxt(test.txt)",
      "CountParagraphInDocument()",
      "GetParagraph(0)",
      "GetParagraph(1)",
      "SplitSentence()",
      "SaveDOM(test_splitsentence.xml)",
      "ClearDOM()",
      "CreateDOMFromXml(test_splitsentence.xml)",
      "CountSentenceInDocument()",
      "GetSentence(0)",
      "GetSentence(1)",
      "GetSentence(2)",
      "CreateDOMFromString(A1 A2\nB1\n)",
      "SplitSentence()",
      "CountParagraphInDocument()",
      "CountSentenceInParagraph(0)",
      "GetSentence(0,0)",
      "GetSentence(0,1)",
      "CountSentenceInParagraph(1)",
      "GetSentence(1,0)",
      "SaveDOM(test_splitsentence_string.xml)",
  };
  EXPECT_EQ(standin::Calls(), expected);
}

// The library sees g_text only up to a zero byte in it.
TEST_F(SplitSentenceLogTest, ZeroByteEndsTheLibrarysText) {
  g_text = std::string("ab\0cd\n", 6);
  TestSplitSentence();
  const std::vector<std::string> calls = standin::DocumentCalls();
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[5], "CreateDOMFromString(ab)");
}

}  // namespace
