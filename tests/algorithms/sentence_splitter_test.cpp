// Sentence splitting in GBK and UTF-8: final marks, runs of them, closing
// marks, the ASCII dot, and two-byte characters that hide ASCII-looking bytes.
#include "engine/algorithms/sentence_splitter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_documents.h"

namespace quorl {
namespace {

// GBK
constexpr char kWo[] = "\xCE\xD2";         // 我
constexpr char kHao[] = "\xBA\xC3";        // 好
constexpr char kNi[] = "\xC4\xE3";         // 你
constexpr char kStop[] = "\xA1\xA3";       // 。
constexpr char kAsk[] = "\xA3\xBF";        // ？
constexpr char kBang[] = "\xA3\xA1";       // ！
constexpr char kDots[] = "\xA1\xAD";       // … (written twice as ……)
constexpr char kSemi[] = "\xA3\xBB";       // ；
constexpr char kRQuote[] = "\xA1\xB1";     // ”
constexpr char kRSingle[] = "\xA1\xAF";    // ’
constexpr char kRCorner[] = "\xA1\xB9";    // 」
constexpr char kRParen[] = "\xA3\xA9";     // ）
constexpr char kRTitle[] = "\xA1\xB7";     // 》
constexpr char kRLens[] = "\xA1\xBF";      // 】
constexpr char kLQuote[] = "\xA1\xB0";     // “
constexpr char kSpace[] = "\xA1\xA1";      // ideographic space
constexpr char kAh[] = "\xB0\xA1";         // 啊: its second byte starts 。's bytes A1 A3
// Supplies the A3 that follows 啊's A1: kAh then kFullA is B0 A1 A3 C1, so a bytewise search would
// find 。 at offset 1, across the boundary of two characters.
constexpr char kFullA[] = "\xA3\xC1";      // Ａ
constexpr char kAi[] = "\xB0\xA3";         // 埃: its second byte starts ？'s bytes A3 BF
// Pairs with kAi in the same way: B0 A3 BF A1 holds A3 BF at offset 1, though no ？ is there.
constexpr char kJun[] = "\xBF\xA1";        // 俊
// GBK second bytes may lie in 40 to 7E, the range of ASCII letters and brackets, so a closing mark
// can only be recognised where a character starts.
constexpr char kYi[] = "\x81\x5D";         // 乚: its second byte looks like ']'
constexpr char kGe[] = "\x81\x7D";         // 亇: its second byte looks like '}'
// Used on both sides of kFullDot, to show that the rule for a dot between digits holds for the
// full-width forms too.
constexpr char kFullThree[] = "\xA3\xB3";  // ３
constexpr char kFullDot[] = "\xA3\xAE";    // ．
// UTF-8
constexpr char kUWo[] = "\xE6\x88\x91";       // 我
constexpr char kUHao[] = "\xE5\xA5\xBD";      // 好
constexpr char kUStop[] = "\xE3\x80\x82";     // 。
constexpr char kUAsk[] = "\xEF\xBC\x9F";      // ？
constexpr char kUBang[] = "\xEF\xBC\x81";     // ！
// One character of three bytes; as in GBK, the ellipsis case writes it twice and expects the pair
// to stay in one sentence.
constexpr char kUDots[] = "\xE2\x80\xA6";     // …
constexpr char kURQuote[] = "\xE2\x80\x9D";   // ”
constexpr char kURCorner[] = "\xE3\x80\x8D";  // 」
constexpr char kUSpace[] = "\xE3\x80\x80";    // ideographic space

// Flattens the splitter's result into one string, so that a single comparison covers both the
// number of sentences and where each is cut. A text of no sentences gives "", which is what the
// empty paragraph case expects.
std::string Split(const std::string& text, Encoding encoding) {
  std::string out;
  for (std::string_view sentence : SplitIntoSentences(text, encoding)) {
    out += "[" + testing::Escape(sentence) + "]";
  }
  return out;
}

// Builds the expected side in exactly the format of Split, through the same Escape; a change to
// the brackets or the escaping must be made in both, or every case with a sentence fails.
std::string Bracket(std::initializer_list<std::string> sentences) {
  std::string out;
  for (const std::string& sentence : sentences) out += "[" + testing::Escape(sentence) + "]";
  return out;
}

// One input with its expected split. The texts are std::string because most are joined at run time
// from the character constants.
struct Case {
  const char* name;
  std::string text;
  std::string expected;  // Bracket() of the sentences
};

// Runs the cases of the half-open range [begin, end). EXPECT rather than ASSERT lets the remaining
// cases run after a mismatch, and the trace tells which case failed.
void Check(const Case* begin, const Case* end, Encoding encoding) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->name) + ": " + testing::Escape(c->text));
    EXPECT_EQ(Split(c->text, encoding), c->expected);
    std::string joined;
    // Splits again to check, on the raw bytes, two rules that hold whatever the case expects: no
    // sentence is empty, and the sentences joined in order give back the text. A blank dropped
    // between sentences or a byte lost after a broken character shows up here.
    for (std::string_view sentence : SplitIntoSentences(c->text, encoding)) {
      EXPECT_FALSE(sentence.empty());
      joined += sentence;
    }
    EXPECT_EQ(joined, c->text);
  }
}

TEST(SentenceSplitterTest, Gbk) {
  using std::string;
  // The first operand is made a std::string because two char arrays cannot be added with +; the
  // cases below convert their first piece for the same reason.
  const string wo_hao = string(kWo) + kHao;
  // In the first case 我好。你好 is 10 bytes and the cut falls after byte 6, the end of 。, giving
  // sentences of 6 and 4 bytes. The dot cases depend on what follows: a blank, a closing quote, a
  // Chinese character or the end of the text lets it end a sentence, while a letter, a digit or a
  // comma does not. 81 3F is no GBK pair because second bytes start at 40, so the 3F counts as a
  // question mark. A lone A1 at the end still comes out, as a sentence of its own.
  const Case cases[] = {
      // Marks that end a sentence, and one that does not.
      {"full stop", wo_hao + kStop + kNi + kHao, Bracket({wo_hao + kStop, string(kNi) + kHao})},
      {"question and exclamation", string(kWo) + kAsk + kNi + kBang + kHao,
       Bracket({string(kWo) + kAsk, string(kNi) + kBang, kHao})},
      {"ellipsis", string(kWo) + kDots + kDots + kNi, Bracket({string(kWo) + kDots + kDots, kNi})},
      {"semicolon does not split", string(kWo) + kSemi + kNi + kStop,
       Bracket({string(kWo) + kSemi + kNi + kStop})},
      {"no mark: one sentence", wo_hao, Bracket({wo_hao})},
      {"ends with a mark", wo_hao + kStop, Bracket({wo_hao + kStop})},
      {"only a mark", kStop, Bracket({kStop})},
      {"empty paragraph", "", ""},
      // Runs of marks and closing marks stay with their sentence.
      {"run of marks", string(kWo) + kAsk + kBang + kAsk + kNi,
       Bracket({string(kWo) + kAsk + kBang + kAsk, kNi})},
      {"closing quote", string(kLQuote) + kWo + kStop + kRQuote + kNi,
       Bracket({string(kLQuote) + kWo + kStop + kRQuote, kNi})},
      {"several closing marks", string(kWo) + kBang + kRSingle + kRQuote + kRParen + kNi,
       Bracket({string(kWo) + kBang + kRSingle + kRQuote + kRParen, kNi})},
      {"corner, title and lens brackets",
       string(kWo) + kStop + kRCorner + kNi + kAsk + kRTitle + kRLens + kHao,
       Bracket({string(kWo) + kStop + kRCorner, string(kNi) + kAsk + kRTitle + kRLens, kHao})},
      {"opening quote starts the next",
       string(kWo) + kStop + kRQuote + kLQuote + kNi + kStop + kRQuote,
       Bracket({string(kWo) + kStop + kRQuote, string(kLQuote) + kNi + kStop + kRQuote})},
      // Blanks after a sentence stay with it; no sentence is blank.
      {"blanks after the mark", string(kWo) + kStop + " " + kSpace + kNi,
       Bracket({string(kWo) + kStop + " " + kSpace, kNi})},
      {"trailing blanks", string(kWo) + kStop + "  ", Bracket({string(kWo) + kStop + "  "})},
      {"leading blanks", string("  ") + kWo + kStop, Bracket({string("  ") + kWo + kStop})},
      // The ASCII dot.
      {"dot before a Chinese character", string(kWo) + "." + kNi,
       Bracket({string(kWo) + ".", kNi})},
      {"dot between digits", string(kWo) + "3.5" + kNi, Bracket({string(kWo) + "3.5" + kNi})},
      {"dot inside a.b", string("a.b") + kNi, Bracket({string("a.b") + kNi})},
      {"dot before a comma", string("etc.,") + kNi, Bracket({string("etc.,") + kNi})},
      {"dot before a blank", "It is. Yes", Bracket({"It is. ", "Yes"})},
      {"dots in a run", string("Wait... ") + kNi, Bracket({"Wait... ", kNi})},
      {"dots before a letter", "a...b", Bracket({"a...b"})},
      {"dot at the end", "done.", Bracket({"done."})},
      {"dot before a closing quote", "\"Yes.\" No", Bracket({"\"Yes.\" ", "No"})},
      {"ASCII question and exclamation", "Why?No!Yes", Bracket({"Why?", "No!", "Yes"})},
      {"full-width dot between full-width digits", string(kFullThree) + kFullDot + kFullThree,
       Bracket({string(kFullThree) + kFullDot + kFullThree})},
      // Two-byte characters whose bytes look like marks are never cut.
      {"A1 A3 across two characters", string(kAh) + kFullA + kNi,
       Bracket({string(kAh) + kFullA + kNi})},
      {"A3 BF across two characters", string(kAi) + kJun + kNi,
       Bracket({string(kAi) + kJun + kNi})},
      {"second byte like ']' after a mark", string(kWo) + kStop + kYi + kGe,
       Bracket({string(kWo) + kStop, string(kYi) + kGe})},
      {"second byte like '}' before a dot", string(kGe) + "." + kYi,
       Bracket({string(kGe) + ".", kYi})},
      {"invalid 81 3F: the '?' is a real one", string("\x81?") + kNi, Bracket({"\x81?", kNi})},
      {"lone lead byte at the end", string(kWo) + kStop + "\xA1",
       Bracket({string(kWo) + kStop, "\xA1"})},
  };
  // Taking both ends from the array keeps the range right when cases are added or removed.
  Check(std::begin(cases), std::end(cases), Encoding::kGbk);
}

// Repeats the main rules with three-byte marks, since the splitter must step by the characters of
// the encoding it is given and not by GBK pairs.
TEST(SentenceSplitterTest, Utf8) {
  using std::string;
  // FF never occurs in valid UTF-8. The case that starts with it expects the splitter to keep the
  // byte in the sentence and still recognise the 。 right after it, so the cut comes after byte 4.
  const Case cases[] = {
      {"full stop", string(kUWo) + kUStop + kUHao, Bracket({string(kUWo) + kUStop, kUHao})},
      {"question and exclamation", string(kUWo) + kUAsk + kUHao + kUBang,
       Bracket({string(kUWo) + kUAsk, string(kUHao) + kUBang})},
      {"ellipsis run", string(kUWo) + kUDots + kUDots + kUHao,
       Bracket({string(kUWo) + kUDots + kUDots, kUHao})},
      {"closing marks", string(kUWo) + kUStop + kURQuote + kURCorner + kUHao,
       Bracket({string(kUWo) + kUStop + kURQuote + kURCorner, kUHao})},
      {"ideographic space after", string(kUWo) + kUStop + kUSpace + kUHao,
       Bracket({string(kUWo) + kUStop + kUSpace, kUHao})},
      {"dot before a Chinese character", string("3.") + kUHao, Bracket({"3.", kUHao})},
      {"dot between digits", string(kUWo) + "3.5", Bracket({string(kUWo) + "3.5"})},
      // In GBK these bytes are 。 after a lead byte; in UTF-8 they are other characters.
      {"GBK bytes mean nothing in UTF-8", string(kUWo) + "\xC2\xA1\xC2\xA3" + kUHao,
       Bracket({string(kUWo) + "\xC2\xA1\xC2\xA3" + kUHao})},
      {"invalid byte then a mark", string("\xFF") + kUStop + kUHao,
       Bracket({string("\xFF") + kUStop, kUHao})},
  };
  Check(std::begin(cases), std::end(cases), Encoding::kUtf8);
}

}  // namespace
}  // namespace quorl
