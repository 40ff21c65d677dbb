// The four word-level tests (OSKEN, NER, WSD, Parser): their logs, the rule
// that decides a word's item, the 15-word lines and their library calls.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver_tests.h"
#include "tests/driver/driver_log_fixture.h"

namespace {

using standin::Document;
using standin::MakeDocument;
using standin::MakeParagraph;
using standin::MakeSentence;
using standin::Text;
using standin::Word;

struct TokenTest {
  const char* name;
  int (*run)();
  const char* header;  // the rule and the test's header literal
  const char* titles[3];
  const char* pass;
  const char* first_file;
  const char* second_file;
};

const TokenTest kOsken = {"OSKEN",
                          &TestOsken,
                          "\n\n------------\ntest OSKEN\n",
                          {"\n\nword and POS info, first method\n",
                           "\n\nword and POS info, second method\n",
                           "\n\nword and POS info, third method\n"},
                          "OSKEN()",
                          "test_osken.xml",
                          "test_osken_string.xml"};
const TokenTest kNer = {"NER",
                        &TestNER,
                        "\n\n------------\ntest NER\n",
                        {"\n\nNE info, first method\n", "\n\nNE info, second method\n",
                         "\n\nNE info, third method\n"},
                        "NER()",
                        "test_ner.xml",
                        "test_ner_string.xml"};
const TokenTest kWsd = {"WSD",
                        &TestWSD,
                        "\n\n------------\ntest WSD\n",
                        {"\n\nWSD info, first method\n", "\n\nWSD info, second method\n",
                         "\n\nWSD info, third method\n"},
                        "WSD()",
                        "test_wsd.xml",
                        "test_wsd_string.xml"};
const TokenTest kParser = {"Parser",
                           &TestParser,
                           "\n\n------------\ntest Parser\n",
                           {"\n\nParser info, first method\n", "\n\nParser info, second method\n",
                            "\n\nParser info, third method\n"},
                           "GParser()",
                           "test_parser.xml",
                           "test_parser_string.xml"};
const TokenTest* const kAllTokenTests[] = {&kOsken, &kNer, &kWsd, &kParser};

// The whole log of a test over one sentence of fewer than 15 words whose
// items, taken together, are `items`.
std::string OneSentenceLog(const TokenTest& test, const std::string& items) {
  return test.header + (test.titles[0] + items) + (test.titles[1] + items + "\n") +
         (test.titles[2] + items + "\n");
}

Word NeWord(Text ne) {
  Word word;
  word.ne = std::move(ne);
  return word;
}

// One word carrying a result for every pass, as each test writes it.
Word FullWord() {
  Word word;
  word.word = "w";
  word.pos = "n";
  word.ne = "Ni";
  word.sense = {0, "Ba01", "explained", true};
  word.parse = {0, 2, "SBV", true};
  return word;
}

class TokenLogTest : public DriverLogTest {};

// The worked example: two sentences of 9 and 8 words, word 4 without a tag.
TEST_F(TokenLogTest, NerWorkedExample) {
  std::vector<Word> first;
  std::vector<Word> second;
  for (int w = 0; w < 17; ++w) {
    Word word = NeWord("t" + std::to_string(w));
    if (w == 4) word.ne.reset();
    (w < 9 ? first : second).push_back(word);
  }
  standin::UseEverywhere(
      MakeDocument({MakeParagraph("", {MakeSentence("", first), MakeSentence("", second)})}));
  EXPECT_EQ(TestNER(), 0);
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest NER\n"
            "\n\nNE info, first method\n"
            "t0 t1 t2 t3 t5 t6 t7 t8 t9 t10 t11 t12 t13 t14 \n"
            "t15 t16 "
            "\n\nNE info, second method\n"
            "t0 t1 t2 t3 t5 t6 t7 t8 \n"
            "t9 t10 t11 t12 t13 t14 t15 t16 \n"
            "\n\nNE info, third method\n"
            "t0 t1 t2 t3 t5 t6 t7 t8 \n"
            "t9 t10 t11 t12 t13 t14 t15 t16 \n");
}

// What decides whether a word writes its item, and the item's form.
TEST_F(TokenLogTest, ItemRule) {
  struct Case {
    const char* name;
    const TokenTest& test;
    Word word;
    const char* item;
  };
  auto with = [](auto change) {
    Word word = FullWord();
    change(word);
    return word;
  };
  const Case cases[] = {
      // OSKEN: the word and its tag, both needed.
      {"osken written", kOsken, FullWord(), "w/n "},
      {"osken null word", kOsken, with([](Word& w) { w.word.reset(); }), ""},
      {"osken null tag", kOsken, with([](Word& w) { w.pos.reset(); }), ""},
      // NER: the tag.
      {"ner written", kNer, FullWord(), "Ni "},
      {"ner null tag", kNer, with([](Word& w) { w.ne.reset(); }), ""},
      // WSD: status 0 and both members.
      {"wsd written", kWsd, FullWord(), "<Ba01, explained> "},
      {"wsd status non-zero, members filled", kWsd, with([](Word& w) { w.sense.status = 1; }), ""},
      {"wsd status 0, null tag", kWsd, with([](Word& w) { w.sense.tag.reset(); }), ""},
      {"wsd status 0, null explanation", kWsd,
       with([](Word& w) { w.sense.explanation.reset(); }), ""},
      // Parser: status 0 and the relation; the head whatever its value.
      {"parser written", kParser, FullWord(), "<2, SBV> "},
      {"parser root head", kParser, with([](Word& w) { w.parse.head = -1; }), "<-1, SBV> "},
      {"parser negative head", kParser, with([](Word& w) { w.parse.head = -120; }),
       "<-120, SBV> "},
      {"parser status non-zero, members filled", kParser,
       with([](Word& w) { w.parse.status = -1; }), ""},
      {"parser status 0, null relation", kParser, with([](Word& w) { w.parse.relation.reset(); }),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartCase();
    standin::UseEverywhere(MakeDocument({MakeParagraph("", {MakeSentence("", {c.word})})}));
    EXPECT_EQ(c.test.run(), 0);
    EXPECT_EQ(TakeLog(), OneSentenceLog(c.test, c.item));
  }
}

// A record the library leaves alone shows nothing: each call gets a zeroed one,
// so word 1 never shows word 0's pair.
TEST_F(TokenLogTest, PairRecordZeroedBeforeEveryCall) {
  Word untouched = FullWord();
  untouched.sense.fill = false;
  untouched.parse.fill = false;
  const std::pair<const TokenTest*, const char*> cases[] = {{&kWsd, "<Ba01, explained> "},
                                                            {&kParser, "<2, SBV> "}};
  for (const auto& [test, item] : cases) {
    SCOPED_TRACE(test->name);
    StartCase();
    standin::UseEverywhere(
        MakeDocument({MakeParagraph("", {MakeSentence("", {FullWord(), untouched})})}));
    test->run();
    EXPECT_EQ(TakeLog(), OneSentenceLog(*test, item));
  }
}

// The first method ends a line after every 15th word index, items or not.
TEST_F(TokenLogTest, FirstMethodLinesOfFifteen) {
  struct Case {
    const char* name;
    int words;
    int without_result;  // -1: every word has a tag
    std::optional<int> count;
    const char* first_method;
  };
  const Case cases[] = {
      {"0 words", 0, -1, std::nullopt, ""},
      {"14 words", 14, -1, std::nullopt, "x x x x x x x x x x x x x x "},
      {"15 words", 15, -1, std::nullopt, "x x x x x x x x x x x x x x x \n"},
      {"16 words", 16, -1, std::nullopt, "x x x x x x x x x x x x x x x \nx "},
      {"30 words", 30, -1, std::nullopt,
       "x x x x x x x x x x x x x x x \nx x x x x x x x x x x x x x x \n"},
      {"word 14 without a tag", 16, 14, std::nullopt, "x x x x x x x x x x x x x x \nx "},
      {"negative word count", 3, -1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartCase();
    std::vector<Word> words(static_cast<std::size_t>(c.words), NeWord("x"));
    if (c.without_result >= 0) words[static_cast<std::size_t>(c.without_result)].ne.reset();
    Document d = MakeDocument({MakeParagraph("", {MakeSentence("", words)})});
    d.word_count = c.count;
    standin::UseEverywhere(d);
    TestNER();
    const std::string log = TakeLog();
    const std::size_t begin = log.find(kNer.titles[0]);
    const std::size_t end = log.find(kNer.titles[1]);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::size_t first = begin + std::string(kNer.titles[0]).size();
    EXPECT_EQ(log.substr(first, end - first), c.first_method);
  }
}

// Sentences without words or without items end their line; a paragraph
// without sentences leaves no trace.
TEST_F(TokenLogTest, EmptySentencesAndParagraphs) {
  standin::UseEverywhere(MakeDocument({
      MakeParagraph("", {MakeSentence(""), MakeSentence("", {NeWord(std::nullopt)})}),
      MakeParagraph(""),
      MakeParagraph("", {MakeSentence("", {NeWord("t")})}),
  }));
  TestNER();
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest NER\n"
            "\n\nNE info, first method\n"
            "t "
            "\n\nNE info, second method\n"
            "\n"
            "\n"
            "t \n"
            "\n\nNE info, third method\n"
            "\n"
            "\n"
            "t \n");
}

// Each method reads the document of its own build.
TEST_F(TokenLogTest, EachMethodReadsItsOwnBuild) {
  standin::script().from_txt = MakeDocument({MakeParagraph("", {MakeSentence("", {NeWord("a")})})});
  standin::script().from_xml = MakeDocument({MakeParagraph("", {MakeSentence("", {NeWord("b")})})});
  standin::script().from_string =
      MakeDocument({MakeParagraph("", {MakeSentence("", {NeWord("c")})})});
  TestNER();
  EXPECT_EQ(TakeLog(),
            "\n\n------------\ntest NER\n"
            "\n\nNE info, first method\na "
            "\n\nNE info, second method\nb \n"
            "\n\nNE info, third method\nc \n");
}

// The shape's calls: counts once per loop, the three index forms in turn.
TEST_F(TokenLogTest, ShapeCallOrder) {
  standin::UseEverywhere(MakeDocument(
      {MakeParagraph("", {MakeSentence("", {NeWord("a")}), MakeSentence("", {NeWord("b")})})}));
  g_text = "ab\n";
  TestNER();
  const std::vector<std::string> expected = {
      "CreateDOMFromTxt(test.txt)",
      "SplitSentence()",
      "NER()",
      "SaveDOM(test_ner.xml)",
      "CountWordInDocument()",
      "GetNE(0)",
      "GetNE(1)",
      "CreateDOMFromXml(test_ner.xml)",
      "CountSentenceInDocument()",
      "CountWordInSentence(0)",
      "GetNE(0,0)",
      "CountWordInSentence(1)",
      "GetNE(1,0)",
      "CreateDOMFromString(ab\n)",
      "SplitSentence()",
      "NER()",
      "CountParagraphInDocument()",
      "CountSentenceInParagraph(0)",
      "CountWordInSentence(0,0)",
      "GetNE(0,0,0)",
      "CountWordInSentence(0,1)",
      "GetNE(0,1,0)",
      "SaveDOM(test_ner_string.xml)",
  };
  EXPECT_EQ(standin::Calls(), expected);
}

// Each test's pass and files; the first file saved before any method's
// output, the second after the third method's.
TEST_F(TokenLogTest, PassesAndSaves) {
  for (const TokenTest* test : kAllTokenTests) {
    SCOPED_TRACE(test->name);
    StartCase();
    const std::string first_save = std::string("SaveDOM(") + test->first_file + ")";
    const std::string second_save = std::string("SaveDOM(") + test->second_file + ")";
    standin::UseEverywhere(MakeDocument({MakeParagraph("", {MakeSentence("", {FullWord()})})}));
    g_text = "text\n";
    SnapshotLogAt({first_save, second_save});
    test->run();
    const std::vector<std::string> expected = {
        "CreateDOMFromTxt(test.txt)",
        "SplitSentence()",
        test->pass,
        first_save,
        std::string("CreateDOMFromXml(") + test->first_file + ")",
        "CreateDOMFromString(text\n)",
        "SplitSentence()",
        test->pass,
        second_save,
    };
    EXPECT_EQ(standin::DocumentCalls(), expected);
    const std::string log = TakeLog();
    ASSERT_EQ(snapshots_.size(), 2u);
    EXPECT_EQ(snapshots_[0].second, test->header);
    EXPECT_EQ(snapshots_[1].second, log);
  }
}

// OSKEN asks for the word, then its tag, for every word, before looking at either.
TEST_F(TokenLogTest, OskenAsksBothGetters) {
  Word word = FullWord();
  word.word.reset();
  standin::UseEverywhere(MakeDocument({MakeParagraph("", {MakeSentence("", {word})})}));
  TestOsken();
  std::vector<std::string> getters;
  for (const std::string& call : standin::Calls()) {
    if (call.rfind("Get", 0) == 0) getters.push_back(call);
  }
  const std::vector<std::string> expected = {"GetWord(0)",     "GetPOS(0)",       "GetWord(0,0)",
                                             "GetPOS(0,0)",    "GetWord(0,0,0)", "GetPOS(0,0,0)"};
  EXPECT_EQ(getters, expected);
}

}  // namespace
