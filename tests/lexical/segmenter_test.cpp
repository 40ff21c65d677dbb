// Segmenting and tagging on the small fixture data: known answers (each
// checked against jieba.posseg.cut run on the same data), the handling of
// whitespace, invalid bytes and both encodings, and the properties every
// output keeps whatever the input.
#include "engine/lexical/segmenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/encoding.h"
#include "tests/lexical/lexical_test_util.h"

namespace quorl {
namespace {

using testing::CopyFixtureData;
using testing::Dump;
using testing::ReadFile;

class SegmenterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    std::unique_ptr<Lexicon> lexicon;
    ASSERT_EQ(Lexicon::Load(CopyFixtureData("segmenter_data"), &lexicon, &error), Status::kOk)
        << error;
    lexicon_ = lexicon.release();
  }
  static void TearDownTestSuite() {
    delete lexicon_;
    lexicon_ = nullptr;
  }
  static std::string Cut(std::string_view utf8) {
    return Dump(utf8, lexicon_->Segment(utf8, Encoding::kUtf8));
  }
  static const Lexicon* lexicon_;
};

const Lexicon* SegmenterTest::lexicon_ = nullptr;

struct Case {
  const char* name;
  const char* input;     // UTF-8
  const char* expected;  // Dump of the tokens
};

TEST_F(SegmenterTest, GivesJiebasWordsAndTags) {
  const Case kCases[] = {
      // Dictionary words along the best route.
      {"longest words win", "我们来到清华大学", "我们/r 来到/v 清华大学/nt"},
      {"route by summed frequency", "研究生命起源", "研究/vn 生命/n 起源/n"},
      {"overlapping words", "中国人民", "中国/ns 人民/n"},
      {"longer word", "大学生说", "大学生/n 说/v"},
      {"route then tags", "今天天气不错", "今天/t 天气/n 不错/a"},
      // Runs of single characters.
      {"unknown run goes to the tagging model", "张三丰来到北京", "张三丰/nr 来到/v 北京/ns"},
      {"model cuts names", "张三丰王五李四", "张三丰/nr 王五/nr 李四/nr"},
      {"model may keep characters apart", "王五和李四", "王/n 五/m 和/v 李四/nr"},
      {"a run that is a word stays characters, untagged by the model",
       "他说马上好", "他/v 说/v 马/v 上/v 好/v"},
      {"a lone character takes its dictionary tag", "，明。", "，/x 明/a 。/x"},
      {"a frequency-0 word joins an unknown run", "小明", "小明/nr"},
      {"characters the model has no table for", "丂丄", "丂/v 丄/v"},
      {"characters without state lists weigh every state", "龙凤", "龙/n 凤/n"},
      {"and in the other order", "凤龙", "凤/v 龙/n"},
      {"only word-inner states, unreachable", "三乂", "三/m 乂/v"},
      {"only word-inner states, first", "乂三", "乂/n 三/m"},
      {"model over a long mixed run", "穿T恤的小明跑得快", "穿/x T恤/n 的/v 小/a 明/a 跑/v 得/v 快/a"},
      // Latin letters, digits and marks.
      {"numbers in a run", "2026年3月", "2026/m 年/n 3/m 月/v"},
      {"dictionary words with marks", "c++和C#", "c++/nz 和/c C#/nz"},
      {"mixed dictionary words", "AT&T的3D打印", "AT&T/nz 的/uj 3D/n 打印/v"},
      {"letters then digits are one Latin word", "abc123def", "abc123def/eng"},
      {"digits and dots are one number", "3.14和1.5.2", "3.14/m 和/v 1.5.2/m"},
      {"a number may follow a Latin word", "a1.5", "a1/eng .5/m"},
      {"marks split Latin words", "x_y+z", "x/eng _/x y/eng +/x z/eng"},
      {"runs of marks stay together", "__init__", "__/x init/eng __/x"},
      {"a lone mark", "+", "+/x"},
      // Characters outside word blocks: one token each.
      {"punctuation one by one, even as a dictionary word", "……", "…/x …/x"},
      {"full-width letters and digits", "ＡＢＣ１２３", "Ａ/x Ｂ/x Ｃ/x １/x ２/x ３/x"},
      {"outside U+4E00..U+9FD5", "㐀和😀", "㐀/x 和/c 😀/x"},
      // Whitespace gives no token and splits blocks.
      {"spaces, tabs, ideographic space", "我 们\t他\u3000说", "我/r 们/k 他/r 说/v"},
      {"line ends", "了\r\n了\n", "了/ul 了/ul"},
      {"every kind of Python whitespace",
       "了\x0b\x0c\x1c\x1d\x1e\x1f\u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f了",
       "了/ul 了/ul"},
      {"a zero-width space is no whitespace", "了\u200b了", "了/ul \u200b/x 了/ul"},
      {"only whitespace", " \t\r\n", ""},
      {"nothing", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.input);
    EXPECT_EQ(Cut(c.input), c.expected);
  }
}

// Where jieba itself fails: a character whose only state leads nowhere.
TEST_F(SegmenterTest, ClosesAPathNoStateContinues) {
  EXPECT_EQ(Cut("乇乇"), "乇/zg 乇/zg");
  EXPECT_EQ(Cut("小乇明"), "小/a 乇/v 明/a");
}

constexpr char kGbkWo[] = "\xCE\xD2";    // 我
constexpr char kGbkMen[] = "\xC3\xC7";   // 们
constexpr char kGbkComma[] = "\xA3\xAC"; // ，

TEST_F(SegmenterTest, InvalidBytesAreTokensOfTheirOwn) {
  const struct {
    const char* name;
    std::string input;
    Encoding encoding;
    const char* expected;
  } kCases[] = {
      {"stray UTF-8 byte", "我\xFF们", Encoding::kUtf8, "我/r \xFF/x 们/k"},
      {"cut UTF-8 character", "我\xE4\xBB", Encoding::kUtf8, "我/r \xE4/x \xBB/x"},
      {"overlong UTF-8", "\xC0\xAF" "a", Encoding::kUtf8, "\xC0/x \xAF/x a/x"},
      {"GBK words", std::string(kGbkWo) + kGbkMen + kGbkComma, Encoding::kGbk,
       "\xCE\xD2\xC3\xC7/r \xA3\xAC/x"},
      {"GBK lead byte at the end", std::string(kGbkWo) + "\xCE", Encoding::kGbk,
       "\xCE\xD2/r \xCE/x"},
      {"GBK lead byte before ASCII", std::string("\x81") + "1", Encoding::kGbk, "\x81/x 1/x"},
      {"GBK 0x80 and 0xFF", "\x80\xFF", Encoding::kGbk, "\x80/x \xFF/x"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Dump(c.input, lexicon_->Segment(c.input, c.encoding)), c.expected);
  }
}

TEST_F(SegmenterTest, GbkAndUtf8GiveTheSameWords) {
  std::string prose = ReadFile(std::string(QUORL_FIXTURE_DIR) + "/lexical/prose.txt");
  ASSERT_FALSE(prose.empty());
  size_t lines = 0;
  for (size_t pos = 0; pos < prose.size(); ++lines) {
    size_t end = prose.find('\n', pos);
    if (end == std::string::npos) end = prose.size();
    std::string utf8 = prose.substr(pos, end - pos);
    pos = end + 1;
    std::string gbk = FromUtf8(utf8, Encoding::kGbk);
    SCOPED_TRACE(utf8);
    EXPECT_EQ(ToUtf8(Dump(gbk, lexicon_->Segment(gbk, Encoding::kGbk)), Encoding::kGbk), Cut(utf8));
  }
  EXPECT_GT(lines, 200u);
}

// The character boundaries of text, as DecodeChar walks it.
std::vector<bool> Boundaries(std::string_view text, Encoding encoding) {
  std::vector<bool> at(text.size() + 1, false);
  for (size_t pos = 0; pos < text.size();) {
    at[pos] = true;
    char32_t cp;
    pos += DecodeChar(text, pos, encoding, &cp);
  }
  at[text.size()] = true;
  return at;
}

// Every output, whatever the input: tokens in order, apart, not empty,
// starting and ending on character boundaries, tagged; the bytes between
// them whitespace only; an invalid byte alone and tagged x.
void ExpectWellFormed(const Lexicon& lexicon, std::string_view text, Encoding encoding) {
  std::vector<Token> tokens = lexicon.Segment(text, encoding);
  std::vector<bool> boundary = Boundaries(text, encoding);
  std::string gaps;
  size_t at = 0;
  for (const Token& t : tokens) {
    ASSERT_GE(t.begin, at);
    ASSERT_GT(t.length, 0u);
    ASSERT_LE(size_t{t.begin} + t.length, text.size());
    ASSERT_TRUE(boundary[t.begin] && boundary[t.begin + t.length]);
    ASSERT_NE(t.pos, nullptr);
    ASSERT_NE(t.pos[0], '\0');
    gaps.append(text.substr(at, t.begin - at));
    char32_t cp;
    if (DecodeChar(text, t.begin, encoding, &cp) == 1 && cp == kInvalidChar) {
      ASSERT_EQ(t.length, 1u);
      ASSERT_STREQ(t.pos, "x");
    }
    at = t.begin + t.length;
  }
  gaps.append(text.substr(at));
  // What no token covers is whitespace: segmenting it alone gives nothing.
  ASSERT_TRUE(lexicon.Segment(gaps, encoding).empty()) << gaps;
}

TEST_F(SegmenterTest, OutputIsWellFormedOnAnyInput) {
  std::mt19937 random(20251008);
  // Random bytes, and random picks from pieces that exercise every path.
  const std::vector<std::string> pieces = {
      "我们", "清华大学", "张三丰", "马上", "明", "乇", "乂", "龙", "丂", "3.14", "a1", "c++", "__",
      "AT&T", " ", "\t", "\r\n", "\u3000", "，", "……", "😀", "\xFF", "\xCE", "\x80"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    if (round % 2 == 0) {
      std::uniform_int_distribution<int> length(0, 64), byte(0, 255);
      for (int i = length(random); i > 0; --i) text += static_cast<char>(byte(random));
    } else {
      std::uniform_int_distribution<size_t> count(0, 40), pick(0, pieces.size() - 1);
      for (size_t i = count(random); i > 0; --i) text += pieces[pick(random)];
    }
    for (Encoding encoding : {Encoding::kUtf8, Encoding::kGbk}) {
      SCOPED_TRACE(::testing::PrintToString(text));
      ExpectWellFormed(*lexicon_, text, encoding);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Runs the tagging model cut are remembered per thread; what one lexicon
// remembered never answers for another, even at the same address.
TEST_F(SegmenterTest, RememberedRunsBelongToTheirLexicon) {
  const std::string dir = CopyFixtureData("renamed_tag");
  for (const char* file : {"prob_start.py", "prob_trans.py", "prob_emit.py", "char_state_tab.py"}) {
    const std::string path = dir + "/posseg/" + file;
    std::string text = ReadFile(path);
    for (size_t at; (at = text.find("'nr'")) != std::string::npos;) text.replace(at, 4, "'xr'");
    testing::WriteFile(path, text);
  }
  Lexicon::LoadOptions options;
  options.use_cache = false;
  const std::string kText = "张三丰王五李四";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(Cut(kText), "张三丰/nr 王五/nr 李四/nr");
    std::unique_ptr<Lexicon> renamed;
    std::string error;
    ASSERT_EQ(Lexicon::Load(dir, options, &renamed, &error), Status::kOk) << error;
    EXPECT_EQ(Dump(kText, renamed->Segment(kText, Encoding::kUtf8)), "张三丰/xr 王五/xr 李四/xr");
  }
}

TEST_F(SegmenterTest, LongRunsStayLinear) {
  // One paragraph of 200 000 characters that all go to the tagging model,
  // and as many that go through the dictionary: no quadratic step, no
  // recursion to overflow.
  const std::string short_text = "我们在清华大学学习，张三丰说";
  const std::string before = Dump(short_text, lexicon_->Segment(short_text, Encoding::kUtf8));
  std::string unknown, words;
  for (int i = 0; i < 100000; ++i) unknown += "张三";
  for (int i = 0; i < 100000; ++i) words += "我们";
  EXPECT_EQ(lexicon_->Segment(unknown, Encoding::kUtf8).size() > 0, true);
  EXPECT_EQ(lexicon_->Segment(words, Encoding::kUtf8).size(), 100000u);
  // The working memory the long texts grew is let go; nothing of them stays.
  EXPECT_EQ(Dump(short_text, lexicon_->Segment(short_text, Encoding::kUtf8)), before);
}

}  // namespace
}  // namespace quorl
