// The four vector tests' logs and library calls under the stand-in.
#include <string>
#include <vector>

#include "driver/driver_tests.h"
#include "tests/driver/driver_log_fixture.h"

namespace {

using standin::MakeDocument;
using standin::MakeParagraph;
using standin::MakeSentence;
using standin::Text;
using standin::Word;

Word TaggedWord(Text word, Text pos) {
  Word w;
  w.word = std::move(word);
  w.pos = std::move(pos);
  return w;
}

struct VectorTest {
  const char* name;
  int (*run)();
  const char* header;
  const char* file;
  int vectors;  // lines per sentence
};

const VectorTest kVectorTests[] = {
    {"OSKEN vec", &TestOskenVec, "\n\n------------\ntest OSKEN vec\n", "test_osken.xml", 2},
    {"NER vec", &TestNERVec, "\n\n------------\ntest NER vec\n", "test_ner.xml", 1},
    {"WSD vec", &TestWSDVec, "\n\n------------\ntest WSD vec\n", "test_wsd.xml", 2},
    {"Parser vec", &TestParserVec, "\n\n------------\ntest Parser vec\n", "test_parser.xml", 1},
};

class VectorLogTest : public DriverLogTest {};

// The worked example: words on the line before their tags, each text followed by a blank.
TEST_F(VectorLogTest, OskenWorkedExample) {
  standin::script().from_xml = MakeDocument({MakeParagraph(
      "", {MakeSentence("", {TaggedWord("W1", "P1"), TaggedWord("W2", "P2"), TaggedWord("W3", "P3")}),
           MakeSentence("", {TaggedWord("W4", "P4"), TaggedWord("W5", "P5")})})});
  EXPECT_EQ(TestOskenVec(), 0);
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest OSKEN vec\n"
            "\nfirst method\n"
            "W1 W2 W3 \nP1 P2 P3 \nW4 W5 \nP4 P5 \n"
            "\nsecond method\n"
            "W1 W2 W3 \nP1 P2 P3 \nW4 W5 \nP4 P5 \n");
}

// The parse line of the worked example; a null relation keeps its separators.
TEST_F(VectorLogTest, ParserLines) {
  auto parsed = [](int head, Text relation) {
    Word w;
    w.parse = {0, head, std::move(relation), true};
    return w;
  };
  standin::script().from_xml = MakeDocument({MakeParagraph(
      "", {MakeSentence("", {parsed(2, "R1"), parsed(0, "R2"), parsed(2, "R3")}),
           MakeSentence("", {parsed(-1, std::nullopt)})})});
  EXPECT_EQ(TestParserVec(), 0);
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest Parser vec\n"
            "\nfirst method\n"
            "2,R1 | 0,R2 | 2,R3 | \n-1, | \n"
            "\nsecond method\n"
            "2,R1 | 0,R2 | 2,R3 | \n-1, | \n");
}

// Senses on the line before their explanations; NE tags one line; a null
// element writes only its blank.
TEST_F(VectorLogTest, SenseAndEntityLines) {
  Word first;
  first.ne = "Ns";
  first.sense = {0, "S1", "E1", true};
  Word second;
  second.sense = {0, std::nullopt, "E2", true};
  standin::script().from_xml = MakeDocument({MakeParagraph("", {MakeSentence("", {first, second})})});
  TestWSDVec();
  TestNERVec();
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest WSD vec\n"
            "\nfirst method\nS1  \nE1 E2 \n"
            "\nsecond method\nS1  \nE1 E2 \n"
            "\n\n------------\ntest NER vec\n"
            "\nfirst method\nNs  \n"
            "\nsecond method\nNs  \n");
}

// A document that cannot be loaded: the header only, and -1.
TEST_F(VectorLogTest, FailedLoad) {
  for (const VectorTest& test : kVectorTests) {
    SCOPED_TRACE(test.name);
    StartCase();
    standin::script().xml_status[test.file] = 3;
    EXPECT_EQ(test.run(), -1);
    EXPECT_EQ(TakeLog(), test.header);
    const std::vector<std::string> expected = {std::string("CreateDOMFromXml(") + test.file + ")"};
    EXPECT_EQ(standin::Calls(), expected);
  }
}

// Each test loads its own file and runs no pass and saves nothing; a sentence
// without words prints one empty line per vector, in each method.
TEST_F(VectorLogTest, SentenceWithoutWords) {
  for (const VectorTest& test : kVectorTests) {
    SCOPED_TRACE(test.name);
    StartCase();
    standin::script().from_xml = MakeDocument({MakeParagraph("", {MakeSentence("")})});
    EXPECT_EQ(test.run(), 0);
    const std::string lines(static_cast<std::size_t>(test.vectors), '\n');
    EXPECT_EQ(TakeLog(), test.header + ("\nfirst method\n" + lines) + ("\nsecond method\n" + lines));
    const std::vector<std::string> expected = {std::string("CreateDOMFromXml(") + test.file + ")"};
    EXPECT_EQ(standin::DocumentCalls(), expected);
  }
}

// Without sentences only the two headings follow the header.
TEST_F(VectorLogTest, DocumentWithoutSentences) {
  for (const VectorTest& test : kVectorTests) {
    SCOPED_TRACE(test.name);
    StartCase();
    standin::script().from_xml = MakeDocument({MakeParagraph(""), MakeParagraph("")});
    EXPECT_EQ(test.run(), 0);
    EXPECT_EQ(TakeLog(), test.header + std::string("\nfirst method\n\nsecond method\n"));
  }
}

// Both vectors of a sentence are fetched before either is printed, by (s)
// and then by (p, s).
TEST_F(VectorLogTest, FetchesBeforePrinting) {
  standin::script().from_xml = MakeDocument(
      {MakeParagraph(""), MakeParagraph("", {MakeSentence("", {TaggedWord("W1", "P1")})})});
  SnapshotLogAt({"_GetPOSsFromSentence(1,0)", "_GetPOSsFromSentence(1,1,0)"});
  TestOskenVec();
  const std::vector<std::string> expected = {
      "CreateDOMFromXml(test_osken.xml)",
      "CountSentenceInDocument()",
      "CountWordInSentence(0)",
      "_GetWordsFromSentence(1,0)",
      "CountWordInSentence(0)",
      "_GetPOSsFromSentence(1,0)",
      "CountParagraphInDocument()",
      "CountSentenceInParagraph(0)",
      "CountSentenceInParagraph(1)",
      "CountWordInSentence(1,0)",
      "_GetWordsFromSentence(1,1,0)",
      "CountWordInSentence(1,0)",
      "_GetPOSsFromSentence(1,1,0)",
  };
  EXPECT_EQ(standin::Calls(), expected);
  ASSERT_EQ(snapshots_.size(), 2u);
  EXPECT_EQ(snapshots_[0].second, "\n\n------------\ntest OSKEN vec\n\nfirst method\n");
  EXPECT_EQ(snapshots_[1].second,
            "\n\n------------\ntest OSKEN vec\n\nfirst method\nW1 \nP1 \n\nsecond method\n");
}

}  // namespace
