// The exported interface over the current document: the three index forms,
// bounds, building from a file and from a string, and failures as statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <cstdint>
#include <string>

#include "analysis/quorl_dll.h"
#include "engine/core/status.h"
#include "engine/core/xml_store.h"
#include "tests/support/files.h"
#include "tests/support/interface_walk.h"
#include "tests/support/scratch_test.h"
#include "tests/support/test_documents.h"

namespace {

using quorl::testing::Escape;
using quorl::testing::FileExists;
using quorl::testing::ReadFile;
using quorl::testing::WriteFile;

constexpr char kWo[] = "\xCE\xD2";         // 我
constexpr char kHao[] = "\xBA\xC3";        // 好
constexpr char kStop[] = "\xA1\xA3";       // 。
constexpr char kAsk[] = "\xA3\xBF";        // ？
constexpr char kUStop[] = "\xE3\x80\x82";  // 。 in UTF-8
constexpr char kUWo[] = "\xE6\x88\x91";    // 我 in UTF-8

class ExportsTest : public quorl::testing::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    unsetenv("QUORL_ENCODING");
    KAVRO::ClearDOM();
  }
  void TearDown() override {
    unsetenv("QUORL_ENCODING");
    ScratchTest::TearDown();
  }

  // Makes the given document current through a saved file.
  static void Load(const quorl::Document& document) {
    ASSERT_EQ(quorl::SaveXml(document, "current.xml"), quorl::Status::kOk);
    ASSERT_EQ(KAVRO::CreateDOMFromXml("current.xml"), 0);
  }
};

std::string Text(const char* text) { return text == nullptr ? "(null)" : Escape(text); }

// The current document's paragraphs and sentences, as the interface reports them.
std::string Outline() {
  std::ostringstream out;
  for (int p = 0; p < KAVRO::CountParagraphInDocument(); ++p) {
    out << "[" << Text(KAVRO::GetParagraph(p)) << "]";
    for (int s = 0; s < KAVRO::CountSentenceInParagraph(p); ++s) {
      out << "(" << Text(KAVRO::GetSentence(p, s)) << ")";
    }
  }
  return out.str();
}

// ---------------------------------------------------------------- index forms

// Every sentence and word answers the same through (w), (s, w) and (p, s, w),
// through the single getters and through the arrays, and every index just
// out of range gives no value; the document reads back as it was built.
TEST_F(ExportsTest, IndexFormsAgreeOnEveryWord) {
  Load(quorl::testing::MakeDocument(
      quorl::Encoding::kGbk, {{{"a", "b"}, {"c"}}, {{"d", "e", "f"}}, {{"g"}, {}, {"h", "i"}}}));
  const quorl::testing::InterfaceWalk walk = quorl::testing::WalkInterface();
  EXPECT_EQ(walk.problems, "");
  // MakeDocument's results: pos "n<w>", ne by w % 3 (none, "O", ""), a
  // sense unless w % 4 is 3 (without explanation when it is 2), heads one
  // word back, two arguments on each sentence's first word, none set on its
  // second.
  EXPECT_EQ(walk.dump,
            "document paragraphs=3 sentences=6 words=9\n"
            "p0 sentences=2 \"abc\"\n"
            " s0 words=2 \"ab\"\n"
            "  w0 \"a\" pos=\"n0\" ne=null sense=\"tag0\"/\"sense of 0\" head=-1/\"HED\" args=2 "
            "\"A0\":0-1 null:1-1\n"
            "  w1 \"b\" pos=\"n1\" ne=\"O\" sense=\"tag1\"/\"sense of 1\" head=0/\"ATT\" args=0\n"
            " s1 words=1 \"c\"\n"
            "  w2 \"c\" pos=\"n2\" ne=\"\" sense=\"tag2\"/null head=-1/\"HED\" args=2 \"A0\":0-0 "
            "null:0-0\n"
            "p1 sentences=1 \"def\"\n"
            " s2 words=3 \"def\"\n"
            "  w3 \"d\" pos=\"n3\" ne=null sense=- head=-1/\"HED\" args=2 \"A0\":0-2 null:2-2\n"
            "  w4 \"e\" pos=\"n4\" ne=\"O\" sense=\"tag4\"/\"sense of 4\" head=0/\"ATT\" args=0\n"
            "  w5 \"f\" pos=\"n5\" ne=\"\" sense=\"tag0\"/\"sense of 5\" head=1/\"ATT\" args=0\n"
            "p2 sentences=3 \"ghi\"\n"
            " s3 words=1 \"g\"\n"
            "  w6 \"g\" pos=\"n6\" ne=null sense=\"tag1\"/null head=-1/\"HED\" args=2 \"A0\":0-0 "
            "null:0-0\n"
            " s4 words=0 \"\"\n"
            " s5 words=2 \"hi\"\n"
            "  w7 \"h\" pos=\"n7\" ne=\"O\" sense=- head=-1/\"HED\" args=2 \"A0\":0-1 null:1-1\n"
            "  w8 \"i\" pos=\"n8\" ne=\"\" sense=\"tag3\"/\"sense of 8\" head=0/\"ATT\" args=0\n");
}

// ---------------------------------------------------------------- bounds

// A refused array call on a sentence or word that is not there writes no
// value into the slots it was given; the walk checks every other index out
// of range.
TEST_F(ExportsTest, OutOfRangeIndicesGiveNoValue) {
  Load(quorl::testing::MakeDocument(quorl::Encoding::kGbk, {{{"a", "b"}}, {{"c"}}}));
  EXPECT_EQ(quorl::testing::WalkInterface().problems, "");
  struct Case {
    const char* name;
    int p, s, w;  // as (p, s, w); s also serves as a document-wide index
  };
  const Case cases[] = {
      {"negative", -1, -1, -1},
      {"one past", 2, 2, 3},
      {"far past", INT32_MAX, INT32_MAX, INT32_MAX},
      {"most negative", INT32_MIN, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* texts[2] = {"x", "x"};
    KAVRO::ParsePair parses[2] = {{1, "x"}, {1, "x"}};
    KAVRO::ArgSpan spans[2] = {{1, 1}, {1, 1}};
    EXPECT_NE(KAVRO::_GetWordsFromSentence(texts, 2, c.s), 0);
    EXPECT_NE(KAVRO::_GetPOSsFromSentence(texts, 2, c.p, c.s), 0);
    EXPECT_NE(KAVRO::_GetParsesFromSentence(parses, 2, c.p, c.s), 0);
    EXPECT_NE(KAVRO::_GetPredArgToWord(texts, spans, 2, c.p, c.s, c.w), 0);
    EXPECT_EQ(texts[1], nullptr);
    EXPECT_EQ(parses[1].second, nullptr);
    EXPECT_EQ(spans[1].first, 0);
  }
}

// Arrays: a count that is not the sentence's is refused but never overrun,
// and a null array with a positive count is refused.
TEST_F(ExportsTest, ArrayCallsWriteExactlyCountElements) {
  Load(quorl::testing::MakeDocument(quorl::Encoding::kGbk, {{{"a", "b", "c"}}}));
  const char* words[5] = {"s", "s", "s", "s", "s"};
  EXPECT_NE(KAVRO::_GetWordsFromSentence(words, 2, 0), 0);
  EXPECT_STREQ(words[0], "a");
  EXPECT_STREQ(words[1], "b");
  EXPECT_STREQ(words[2], "s");
  EXPECT_NE(KAVRO::_GetWordsFromSentence(words, 4, 0), 0);
  EXPECT_STREQ(words[2], "c");
  EXPECT_EQ(words[3], nullptr);
  EXPECT_STREQ(words[4], "s");
  EXPECT_NE(KAVRO::_GetWordsFromSentence(words, -1, 0), 0);
  EXPECT_NE(KAVRO::_GetWordsFromSentence(nullptr, 3, 0), 0);
  EXPECT_NE(KAVRO::_GetPredArgToWord(nullptr, nullptr, 2, 0), 0);
  EXPECT_NE(KAVRO::_GetWordsFromSentence(nullptr, 0, 1), 0);  // no such sentence, nothing written
}

// ---------------------------------------------------------------- building

// The same bytes give the same document from a file, from a string, and from
// the text as a line reader hands it over (every line followed by one newline).
TEST_F(ExportsTest, TextFileAndStringGiveTheSameDocument) {
  using std::string;
  struct Case {
    const char* name;
    string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"GBK lines", string(kWo) + kStop + kHao + kAsk + "\n" + kHao + kStop + "\n"},
      {"no final newline", string(kWo) + "\n" + kHao},
      {"CRLF", string(kWo) + kStop + "\r\n" + kHao + "\r\n"},
      {"CR at the very end", string(kWo) + "\r\n" + kHao + "\r"},
      {"byte-order mark and UTF-8", string("\xEF\xBB\xBF") + kUWo + kUStop + kUWo + "\n"},
      {"blank and whitespace-only lines", string("\n \n") + kWo + "\n\t\r\n\n" + kHao},
      {"zero byte", string(kWo) + "\n" + kHao + string(1, '\0') + kWo + "\nmore\n"},
      {"lone lead byte at the end", string(kWo) + "\n\xD6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("input.txt", c.bytes);
    ASSERT_EQ(KAVRO::CreateDOMFromTxt("input.txt"), 0);
    const string paragraphs = Outline();
    KAVRO::SplitSentence();
    const string from_file = Outline();
    ASSERT_EQ(KAVRO::CreateDOMFromString(c.bytes.c_str()), 0);
    EXPECT_EQ(Outline(), paragraphs);
    KAVRO::SplitSentence();
    EXPECT_EQ(Outline(), from_file);
    string lines;
    std::istringstream in(c.bytes);
    for (string line; std::getline(in, line);) lines += line + "\n";
    ASSERT_EQ(KAVRO::CreateDOMFromString(lines.c_str()), 0);
    KAVRO::SplitSentence();
    EXPECT_EQ(Outline(), from_file);
  }
}

// A document read back from its saved file has the same sentences, without
// splitting again.
TEST_F(ExportsTest, SavedSentencesComeBack) {
  const std::string text = std::string(kWo) + kStop + kHao + kAsk + "\n" + kHao + "\n";
  ASSERT_EQ(KAVRO::CreateDOMFromString(text.c_str()), 0);
  EXPECT_EQ(KAVRO::CountSentenceInDocument(), 0);
  ASSERT_EQ(KAVRO::SplitSentence(), 0);
  const std::string split = Outline();
  ASSERT_EQ(KAVRO::SaveDOM("split.xml"), 0);
  ASSERT_EQ(KAVRO::ClearDOM(), 0);
  EXPECT_EQ(KAVRO::CountParagraphInDocument(), 0);
  ASSERT_EQ(KAVRO::CreateDOMFromXml("split.xml"), 0);
  EXPECT_EQ(Outline(), split);
  EXPECT_EQ(KAVRO::CountSentenceInDocument(), 3);
}

// A text the current document handed out can build the next one, although
// building drops the current document first.
TEST_F(ExportsTest, BuildFromATextOfTheCurrentDocument) {
  ASSERT_EQ(KAVRO::CreateDOMFromString("first line\nsecond line"), 0);
  ASSERT_EQ(KAVRO::CreateDOMFromString(KAVRO::GetParagraph(1)), 0);
  EXPECT_EQ(KAVRO::CountParagraphInDocument(), 1);
  EXPECT_STREQ(KAVRO::GetParagraph(0), "second line");
  WriteFile("named.txt", "from a file");
  ASSERT_EQ(KAVRO::CreateDOMFromString("named.txt"), 0);
  ASSERT_EQ(KAVRO::CreateDOMFromTxt(KAVRO::GetParagraph(0)), 0);
  EXPECT_STREQ(KAVRO::GetParagraph(0), "from a file");
}

// A failed build leaves an empty document, whatever was there before.
TEST_F(ExportsTest, FailedBuildsLeaveAnEmptyDocument) {
  WriteFile("broken.xml", "<quorl-document");
  struct Case {
    const char* name;
    int (*build)();
  };
  const Case cases[] = {
      {"missing text file", [] { return KAVRO::CreateDOMFromTxt("no-such.txt"); }},
      {"text path is a folder", [] { return KAVRO::CreateDOMFromTxt("."); }},
      {"missing XML file", [] { return KAVRO::CreateDOMFromXml("no-such.xml"); }},
      {"broken XML file", [] { return KAVRO::CreateDOMFromXml("broken.xml"); }},
      {"null text path", [] { return KAVRO::CreateDOMFromTxt(nullptr); }},
      {"null XML path", [] { return KAVRO::CreateDOMFromXml(nullptr); }},
      {"null string", [] { return KAVRO::CreateDOMFromString(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(KAVRO::CreateDOMFromString("a. b.\nc"), 0);
    ASSERT_EQ(KAVRO::SplitSentence(), 0);
    EXPECT_NE(c.build(), 0);
    EXPECT_EQ(KAVRO::CountParagraphInDocument(), 0);
    EXPECT_EQ(KAVRO::CountSentenceInDocument(), 0);
    EXPECT_EQ(KAVRO::GetParagraph(0), nullptr);
  }
}

// QUORL_ENCODING fixes the encoding instead of detecting it; empty is unset.
TEST_F(ExportsTest, EnvironmentFixesTheEncoding) {
  const std::string text = std::string(kUWo) + kUStop + kUWo + kUStop;
  struct Case {
    const char* setting;  // null: unset
    int sentences;
    const char* declared;
  };
  const Case cases[] = {{nullptr, 2, "UTF-8"},
                        {"", 2, "UTF-8"},
                        {"gbk", 1, "GBK"},
                        {"UTF-8", 2, "UTF-8"},
                        {"utf8", 2, "UTF-8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    if (c.setting)
      setenv("QUORL_ENCODING", c.setting, 1);
    else
      unsetenv("QUORL_ENCODING");
    ASSERT_EQ(KAVRO::CreateDOMFromString(text.c_str()), 0);
    ASSERT_EQ(KAVRO::SplitSentence(), 0);
    EXPECT_EQ(KAVRO::CountSentenceInDocument(), c.sentences);
    ASSERT_EQ(KAVRO::SaveDOM("encoded.xml"), 0);
    EXPECT_NE(ReadFile("encoded.xml").find(std::string("encoding=\"") + c.declared + "\""),
              std::string::npos);
  }
}

// An encoding the library does not know fails every build from text, and
// main2 says which value and which are accepted, instead of a silent guess.
TEST_F(ExportsTest, AnUnknownEncodingSettingFailsEveryBuild) {
  WriteFile("in.txt", "abc\n");
  WriteFile("modules.conf", "SplitSentence\n");
  for (const char* setting : {"latin1", "gb2312", " utf-8"}) {
    SCOPED_TRACE(setting);
    setenv("QUORL_ENCODING", setting, 1);
    EXPECT_EQ(KAVRO::CreateDOMFromString("abc"), quorl::ToInt(quorl::Status::kBadSetting));
    EXPECT_EQ(KAVRO::CountParagraphInDocument(), 0);
    EXPECT_EQ(KAVRO::CreateDOMFromTxt("in.txt"), quorl::ToInt(quorl::Status::kBadSetting));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(main2("in.txt", "out.xml", "modules.conf"), quorl::ToInt(quorl::Status::kBadSetting));
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(std::string("QUORL_ENCODING=\"") + setting + "\""), std::string::npos)
        << message;
    EXPECT_NE(message.find("gbk, utf-8"), std::string::npos) << message;
    EXPECT_FALSE(FileExists("out.xml"));
  }
  unsetenv("QUORL_ENCODING");
}

// ---------------------------------------------------------------- failures

// A save that cannot write reports it and keeps the old file.
TEST_F(ExportsTest, SaveThatCannotWriteKeepsTheOldFile) {
  ASSERT_EQ(KAVRO::CreateDOMFromString("a"), 0);
  WriteFile("old.xml", "old");
  EXPECT_NE(KAVRO::SaveDOM("no/such/folder/old.xml"), 0);
  EXPECT_NE(KAVRO::SaveDOM("."), 0);
  EXPECT_NE(KAVRO::SaveDOM(nullptr), 0);
  EXPECT_EQ(ReadFile("old.xml"), "old");
}

// Values no pass has filled are reported as not computed, and the caller's
// record is left as it was.
TEST_F(ExportsTest, ValuesNotComputedLeaveTheRecord) {
  quorl::Document document = quorl::testing::MakeDocument(quorl::Encoding::kGbk, {{{"a"}}});
  document.ClearResult(quorl::WordResult::kSense);
  document.ClearResult(quorl::WordResult::kParse);
  Load(document);
  KAVRO::SensePair sense{"untouched", nullptr};
  KAVRO::ParsePair parse{7, nullptr};
  EXPECT_NE(KAVRO::GetWSD(sense, 0), 0);
  EXPECT_NE(KAVRO::GetParse(parse, 0), 0);
  EXPECT_STREQ(sense.first, "untouched");
  EXPECT_EQ(parse.first, 7);
}

}  // namespace
