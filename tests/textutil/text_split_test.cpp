// Splitting, tagged tokens, joining and in-place edits of GBK byte strings.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "textutil/TextUtil.h"

namespace {

using Pieces = std::vector<std::string>;
using Pairs = std::vector<StringPair>;

// None of these literals holds a zero byte, so converting one to std::string keeps all its bytes.
constexpr char kFullStop[] = "\xA1\xA3";    // 。
constexpr char kFwComma[] = "\xA3\xAC";     // ，
constexpr char kFwExclaim[] = "\xA3\xA1";   // ！
constexpr char kIdeoSpace[] = "\xA1\xA1";   // ideographic space
constexpr char kAh[] = "\xB0\xA1";          // 啊, the first GB2312 character
constexpr char kZhong[] = "\xD6\xD0";       // 中
constexpr char kGuo[] = "\xB9\xFA";         // 国
// 0x40 is below 0x80, so a byte-wise search finds '@' here, while stepping by character consumes
// it as part of the lead byte's pair.
constexpr char kAtSecond[] = "\xB2\x40";    // a GBK character whose second byte is '@'
// The 0x20 belongs to the character; an edit that dropped every space byte would leave a bare 0x81
// behind.
constexpr char kSpaceSecond[] = "\x81\x20"; // lead byte followed by a space byte
constexpr char kLead[] = "\xB0";            // a lead byte with no second byte
// B0 A1 A3 A1: the characters 啊 and ！, whose middle bytes read A1 A3 like a full stop.
const std::string kStraddle = std::string(kAh) + kFwExclaim;

// Two char arrays cannot be joined with +, so one operand has to become a std::string first, as in
// S(kAtSecond) + "x".
std::string S(const char* text) { return text; }

// Bytes outside printable ASCII as \xNN, so that failures show GBK bytes.
std::string Visible(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Where char is signed, 0xB2 would be negative and the shift below would index before the
    // start of kHex. As unsigned it gives 0xB2 >> 4 = 11, 'B', and 0xB2 & 0xF = 2, so the output
    // is \xB2.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::string Dump(const Pieces& pieces) {
  std::string out = "[";
  // i is 0 only for the first piece, so bars stand only between neighbours: {"a", "b"} becomes
  // [a|b].
  for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? "|" : "") + Visible(pieces[i]);
  return out + "]";
}

// Puts a bar between the fields and a space between pairs, so {"a", "n"} and {"c", "d"} give a|n
// c|d.
std::string Dump(const Pairs& pairs) {
  std::string out;
  for (const StringPair& pair : pairs) {
    // An empty out marks the first pair reliably, because even a pair of two empty fields adds its
    // bar.
    out += (out.empty() ? "" : " ") + Visible(pair.first) + "|" + Visible(pair.second);
  }
  return out;
}

// Every splitter: which pieces it yields, whether it empties the list or appends to it.
TEST(TextSplitTest, SplittersYieldNonEmptyPiecesInOrder) {
  struct Case {
    const char* name;
    // The closures below capture different things and so have different types; std::function lets
    // them share one table.
    std::function<void(const std::string&, Pieces&)> split;
    std::string text;
    // List contents before the call. "old" must reappear in expected for a splitter that appends
    // and must be gone for one that replaces.
    Pieces before;
    Pieces expected;
  };
  // Captures the pointer and not the bytes, so the set must outlive the closure; string literals
  // do. Keeping a pointer also lets a row pass nullptr.
  const auto charSet = [](const char* set) {
    return [set](const std::string& t, Pieces& p) { SplitByCharSet(t, p, set); };
  };
  // Takes the separator by value and stores a copy in the closure, which runs only after the table
  // is built.
  const auto byString = [](std::string sep) {
    return [sep](const std::string& t, Pieces& p) { SplitByString(t, p, sep); };
  };
  const auto byChar = [](char c) {
    return [c](const std::string& t, Pieces& p) { SplitByChar(t, p, c); };
  };
  const auto atChar = [](std::string ch) {
    return [ch](const std::string& t, Pieces& p) { SplitAtDoubleByteChar(t, p, ch); };
  };
  const auto full_stop = [](const std::string& t, Pieces& p) { SplitAtFullStop(t, p); };
  const auto chars = [](const std::string& t, Pieces& p) { SplitIntoChars(t, p); };
  // A std::string, not an array, so that a row such as kZhong + fs + kGuo + fs has a string
  // operand in its first + and in each one after it.
  const std::string fs = kFullStop;
  const std::string comma = kFwComma;

  // Some traces: "aab" in "aaaabaab" matches at offsets 2 and 5, and the empty gap between the
  // matches is dropped, leaving "aa". "ababc" in "abababcx" matches at 2, inside the partial match
  // that began at 0, so a search that resumed after the failed bytes would miss it. "aa" in "aaa"
  // matches at 0 and uses up two bytes, leaving "a".
  const Case cases[] = {
      // Byte set: replaces the list.
      {"set: delimiters at both ends and side by side", charSet(",;"), ",a;;b,", {"old"},
       {"a", "b"}},
      {"set: empty set keeps the text whole", charSet(""), "a,b", {"old"}, {"a,b"}},
      {"set: null set keeps the text whole", charSet(nullptr), "a,b", {}, {"a,b"}},
      {"set: empty text empties the list", charSet(","), "", {"old"}, {}},
      {"set: only delimiters", charSet(",;"), ",;,", {}, {}},
      // Separator string: replaces the list.
      {"string: separator longer than the text", byString("abc"), "ab", {"old"}, {"ab"}},
      {"string: empty separator keeps the text whole", byString(""), "ab", {"old"}, {"ab"}},
      {"string: separators at both ends and side by side", byString("--"), "--a----b--", {},
       {"a", "b"}},
      {"string: matches do not overlap", byString("aa"), "aaa", {}, {"a"}},
      {"string: a partial match that fails still finds the next", byString("abab"),
       "abacababx", {}, {"abac", "x"}},
      {"string: repeated-byte separator", byString("aab"), "aaaabaab", {}, {"aa"}},
      {"string: a match that begins inside a failed partial one", byString("ababc"),
       "abababcx", {}, {"ab", "x"}},
      // Delimiter byte: appends, and may match a second byte.
      {"char: appends after earlier contents", byChar(','), ",a,,b,", {"old"},
       {"old", "a", "b"}},
      {"char: no delimiter gives the whole text", byChar(','), "ab", {"old"}, {"old", "ab"}},
      {"char: matches the second byte of a character", byChar('@'), S(kAtSecond) + "x", {},
       {"\xB2", "x"}},
      // Full stop: appends, each piece keeps its full stop.
      {"full stop: text ending in one", full_stop, kZhong + fs + kGuo + fs, {"old"},
       {"old", kZhong + fs, kGuo + fs}},
      {"full stop: at the start and doubled", full_stop, fs + "a" + fs + fs + "b", {},
       {fs, "a" + fs, fs, "b"}},
      {"full stop: none gives the whole text", full_stop, "ab", {}, {"ab"}},
      {"full stop: straddling bytes are none", full_stop, kStraddle, {}, {kStraddle}},
      {"full stop: after a lone ASCII byte", full_stop, "a" + fs, {}, {"a" + fs}},
      // Two-byte character: appends, delimiter dropped.
      {"double-byte: delimiters at both ends and side by side", atChar(comma),
       comma + "a" + comma + comma + kZhong + comma, {"old"}, {"old", "a", kZhong}},
      {"double-byte: one-byte delimiter keeps the text whole", atChar(","), "a,b", {},
       {"a,b"}},
      {"double-byte: straddling bytes do not match", atChar(fs), kStraddle, {}, {kStraddle}},
      {"double-byte: empty text adds nothing", atChar(comma), "", {"old"}, {"old"}},
      // Characters: replaces the list.
      {"chars: one- and two-byte characters", chars, "a" + S(kAh) + "b", {"old"},
       {"a", kAh, "b"}},
      {"chars: lone lead byte at the end", chars, "a" + S(kLead), {}, {"a", kLead}},
      {"chars: empty text empties the list", chars, "", {"old"}, {}},
  };
  for (const Case& c : cases) {
    // All rows fail on the same EXPECT line, so the name tells which row it was.
    SCOPED_TRACE(c.name);
    // The table is const and the splitter writes to its list, so each row works on a copy.
    Pieces pieces = c.before;
    c.split(c.text, pieces);
    // Comparing dumps instead of the vectors makes a failure print escaped bytes.
    EXPECT_EQ(Dump(pieces), Dump(c.expected)) << "text: " << Visible(c.text);
  }
}

// FindDoubleByteChar matches only at character boundaries and only two-byte characters.
TEST(TextSplitTest, FindDoubleByteCharStepsByCharacter) {
  const std::string fs = kFullStop;
  struct Case {
    const char* name;
    std::string text;
    std::string character;
    // A byte offset, not a character count.
    int start;
    int expected;
  };
  // The straddle is B0 A1 A3 A1. A plain byte search for A1 A3 would hit offset 1, but stepping by
  // character visits only 0 and 2, so the full stop gives -1 and the exclamation mark gives 2. In
  // the row with start 2, the bytes are a full stop at 0, 'a' at 2 and a full stop at 3, hence 3.
  const Case cases[] = {
      {"straddling bytes are not found", kStraddle, fs, 0, -1},
      {"the second character of the straddle is", kStraddle, kFwExclaim, 0, 2},
      {"character in the last two bytes", "ab" + fs, fs, 0, 2},
      {"start skips an earlier match", fs + "a" + fs, fs, 2, 3},
      {"start at the text's length", fs, fs, 2, -1},
      {"start beyond the text", fs, fs, 9, -1},
      {"negative start", fs, fs, -1, -1},
      {"one-byte character", "a,b", ",", 0, -1},
      {"ASCII pair is never a two-byte character", "xab", "ab", 0, -1},
      {"three-byte character", fs + "x", fs + "x", 0, -1},
      {"empty text", "", fs, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindDoubleByteChar(c.text, c.character, c.start), c.expected);
  }
}

// SplitInTwoAtChar cuts at the first delimiter and overwrites both fields.
TEST(TextSplitTest, SplitInTwoAtFirstDelimiter) {
  struct Case {
    const char* name;
    std::string text;
    char delimiter;
    // Already in Dump's escaped form, so a byte 0xB2 is written here as the four characters \xB2.
    std::string expected;  // first|second
  };
  const Case cases[] = {
      {"first of several", "a=b=c", '=', "a|b=c"},
      {"none: whole text, second emptied", "abc", '=', "abc|"},
      {"at the start", "=a", '=', "|a"},
      {"at the end", "a=", '=', "a|"},
      {"second byte of a character", S(kAtSecond) + "x", '@', "\\xB2|x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both fields start filled, so one that the call leaves untouched shows up as "old"; the row
    // without a delimiter relies on this for the second field.
    StringPair parts{"old", "old"};
    SplitInTwoAtChar(c.text, parts, c.delimiter);
    // Wrapping the single pair in a list lets the Pairs overload of Dump format it.
    EXPECT_EQ(Dump(Pairs{parts}), c.expected);
  }
}

// Tagged tokens: last slash for pairs, first slash for the word, the diagnostic byte for byte.
TEST(TextSplitTest, TaggedTokens) {
  struct Case {
    const char* name;
    // A deferred call, so that the function runs while standard error is being captured and not
    // while the table is built.
    std::function<std::string()> run;
    std::string expected;
    // Compared exactly; an empty string means that nothing may be written.
    std::string diagnostic;  // standard error
  };
  const auto wordPos = [](Pieces tokens, Pairs before = {}) {
    // mutable is needed because the call appends to the closure's own copy of before. That copy
    // keeps its contents, so a second run of the same closure would append again; each row runs
    // once.
    return [=]() mutable {
      SplitWordPos(tokens, before);
      return Dump(before);
    };
  };
  const auto taggedLine = [](std::string line, Pairs before = {}) {
    return [=]() mutable {
      SplitTaggedLine(line, before);
      return Dump(before);
    };
  };
  const auto word = [](std::string token) { return [=] { return GetWordFromTagged(token); }; };
  // "a/b/c" shows the two cutting rules: as a pair it is a/b and c, as a word only a. In the
  // tagged line, the tab does not end a token, so "b\t/v" stays whole and its word prints as
  // b\x09.
  const Case cases[] = {
      {"pairs: cut at the last slash", wordPos({"a/b/c", S(kZhong) + "/ns"}),
       "a/b|c \\xD6\\xD0|ns", ""},
      {"pairs: no slash, empty tag, diagnostic", wordPos({"abc"}), "abc|",
       "strWord: #abc#\nstrPos: ##\n"},
      {"pairs: empty word, diagnostic", wordPos({"/n"}), "|n", "strWord: ##\nstrPos: #n#\n"},
      {"pairs: pair kept after a diagnostic, next token goes on", wordPos({"a/", "b/v"}),
       "a| b|v", "strWord: #a#\nstrPos: ##\n"},
      {"pairs: appended after earlier contents", wordPos({"b/v"}, {{"old", "x"}}),
       "old|x b|v", ""},
      {"line: runs of spaces split, tabs do not", taggedLine("  a/n   b\t/v c/d "),
       "a|n b\\x09|v c|d", ""},
      {"line: appended after earlier contents", taggedLine("b/v", {{"old", "x"}}),
       "old|x b|v", ""},
      {"line: empty line adds nothing", taggedLine(""), "", ""},
      {"word: cut at the first slash", word("a/b/c"), "a", ""},
      {"word: no slash", word("abc"), "abc", ""},
      {"word: leading slash", word("/n"), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only one capture of standard error can be active at a time, so each pass must end its own
    // with GetCapturedStderr before the next begins.
    testing::internal::CaptureStderr();
    const std::string got = c.run();
    const std::string diagnostic = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(diagnostic, c.diagnostic);
  }
}

// JoinStrings overwrites the result and puts the separator only between pieces.
TEST(TextSplitTest, JoinStrings) {
  struct Case {
    const char* name;
    Pieces pieces;
    std::string separator;
    // In Visible's escaped form, since only the result is passed through Visible below.
    std::string expected;
  };
  // The separator count depends on the number of pieces, not on their contents: {"", "a", ""} has
  // three pieces and so two commas, giving ",a,".
  const Case cases[] = {
      {"empty list gives the empty string", {}, ",", ""},
      {"single piece", {"a"}, ",", "a"},
      {"empty separator concatenates", {"a", "b", "c"}, "", "abc"},
      {"multi-byte separator", {"a", "b", "c"}, kFwComma, "a\\xA3\\xACb\\xA3\\xACc"},
      {"empty pieces keep their separators", {"", "a", ""}, ",", ",a,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-empty so that the row with no pieces proves the result is cleared.
    std::string result = "old";
    JoinStrings(c.pieces, result, c.separator);
    EXPECT_EQ(Visible(result), c.expected);
  }
}

// In-place edits: byte replacement, blank removal by character, the two trims.
TEST(TextSplitTest, InPlaceEdits) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    std::string text;
    // Raw bytes, unlike the expected text of the join table; both sides go through Visible in the
    // check.
    std::string expected;
  };
  const auto replace = [](char from, char to) {
    return [=](std::string& t) { ReplaceChar(t, from, to); };
  };
  const auto remove = [](std::string& t) { RemoveBlanks(t); };
  const auto trimBlanks = [](std::string& t) { TrimBlanks(t); };
  const auto trimWhitespace = [](std::string& t) { TrimWhitespace(t); };
  // In 81 20 20, the first 20 is the second byte of a character and stays, while the next is a
  // space and goes. In B0 A1 A1 B0 the pair A1 A1 starts at offset 1, not at a boundary, so
  // nothing is removed. TrimWhitespace on "\n a \r" stops at once on the right, because the
  // carriage return is not in its set, and so keeps the space before it.
  const Case cases[] = {
      {"replace: every byte, second bytes included", replace('@', '#'), S(kAtSecond) + "a@",
       "\xB2#a#"},
      {"remove: spaces, tabs and ideographic spaces anywhere", remove,
       " a\t" + S(kIdeoSpace) + "b \n\r" + kIdeoSpace, "ab\n\r"},
      {"remove: a character whose second byte is a space stays whole", remove,
       S(kSpaceSecond) + " ", kSpaceSecond},
      {"remove: ideographic space bytes straddling two characters stay", remove,
       S(kAh) + "\xA1\xB0", S(kAh) + "\xA1\xB0"},
      {"remove: lone lead byte at the end stays", remove, "a " + S(kLead), "a" + S(kLead)},
      {"trim blanks: carriage return at the end goes", trimBlanks, " \ta b\r\n\r", "a b"},
      {"trim blanks: blanks only", trimBlanks, " \r\n\t", ""},
      {"trim blanks: empty text", trimBlanks, "", ""},
      {"trim whitespace: carriage return stays, with the blanks before it", trimWhitespace,
       "\n a \r", "a \r"},
      {"trim whitespace: blanks only", trimWhitespace, " \t\n", ""},
      {"trim whitespace: a lone carriage return stays", trimWhitespace, " \r ", "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The edit works in place, so it gets a copy of the const row's text.
    std::string text = c.text;
    c.edit(text);
    EXPECT_EQ(Visible(text), Visible(c.expected));
  }
}

// An output list, pair or string that is also an input reads no freed storage.
TEST(TextSplitTest, OutputMayBeTheInput) {
  Pieces pieces = {"a,b"};
  // The text is an element of the list being appended to, and growth can move the elements while
  // the text is still being read. The original "a,b" stays in front because this splitter appends.
  SplitByChar(pieces[0], pieces, ',');
  EXPECT_EQ(Dump(pieces), "[a,b|a|b]");
  // Here the list is replaced, so the element that serves as input is itself discarded.
  SplitByCharSet(pieces[0], pieces, ",");
  EXPECT_EQ(Dump(pieces), "[a|b]");
  // The input is the second element, "b", which must survive until the list has been rebuilt.
  SplitIntoChars(pieces[1], pieces);
  EXPECT_EQ(Dump(pieces), "[b]");

  StringPair parts{"k=v", ""};
  // Storing "k" in first before the part after '=' has been taken would destroy the "v" still to
  // be read.
  SplitInTwoAtChar(parts.first, parts, '=');
  EXPECT_EQ(Dump(Pairs{parts}), "k|v");

  Pieces words = {"x", "y"};
  // The result is also the first piece; clearing it before reading the pieces would give "+y"
  // instead of "x+y".
  JoinStrings(words, words[0], "+");
  EXPECT_EQ(words[0], "x+y");
}

}  // namespace
