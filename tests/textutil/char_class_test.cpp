// Character classes, the longest common substring and the time report.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "textutil/process_clock.h"
#include "textutil/TextUtil.h"

namespace {

constexpr char kAh[] = "\xB0\xA1";         // 啊, GB2312 index 0
constexpr char kLastHanzi[] = "\xF7\xFE";  // index 6767, the last of the area
constexpr char kPastArea[] = "\xF8\xA1";   // index 6768, just past it
constexpr char kB240[] = "\xB2\x40";       // second byte below A1, index 91
constexpr char kFullStop[] = "\xA1\xA3";   // 。, a negative index
constexpr char kFwComma[] = "\xA3\xAC";    // ，
constexpr char kFwSemicolon[] = "\xA3\xBB";  // ；, the two-byte mark among the ASCII ones
constexpr char kLing[] = "\xA9\x96";       // 〇, a numeral outside the GB2312 area
constexpr char kYi[] = "\xD2\xBB";         // 一
constexpr char kEr[] = "\xB6\xFE";         // 二
constexpr char kYiHundredMillion[] = "\xD2\xDA";  // 亿, the last numeral
constexpr char kZhong[] = "\xD6\xD0";      // 中

std::string S(const char* text) { return text; }

// Taken before main, like the start of the process the report is measured from.
const auto kBeforeMain = std::chrono::steady_clock::now();

// GB2312Index reads the first two bytes unsigned and checks no range.
TEST(CharClassTest, GB2312Index) {
  struct Case {
    const char* name;
    std::string ch;
    int expected;
  };
  const Case cases[] = {
      {"first of the area", kAh, 0},
      {"last of the area", kLastHanzi, 6767},
      {"just past the area", kPastArea, 6768},
      {"second byte below A1", kB240, 91},
      {"punctuation row is negative", kFullStop, -1408},
      {"only the first two bytes count", S(kAh) + "x", 0},
      {"one byte: no read past the end", "\xB5", -1},
      {"empty", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GB2312Index(c.ch), c.expected);
  }
}

// The predicates at the edges of their classes.
TEST(CharClassTest, Predicates) {
  using Predicate = bool (*)(const std::string&);
  struct Case {
    const char* name;
    Predicate is;
    std::string s;
    bool expected;
  };
  const Case cases[] = {
      // Chinese characters: the index range alone decides.
      {"hanzi: first of the area", IsChineseChar, kAh, true},
      {"hanzi: last of the area", IsChineseChar, kLastHanzi, true},
      {"hanzi: just past the area", IsChineseChar, kPastArea, false},
      {"hanzi: full stop has a negative index", IsChineseChar, kFullStop, false},
      {"hanzi: second byte below A1 but index in range", IsChineseChar, kB240, true},
      {"hanzi: numeral zero lies outside the area", IsChineseChar, kLing, false},
      {"hanzi: one byte", IsChineseChar, "\xB5", false},
      {"hanzi: three bytes", IsChineseChar, S(kAh) + "a", false},
      {"hanzi: empty", IsChineseChar, "", false},
      // Numerals: whole strings only.
      {"numeral: zero outside GB2312", IsChineseNumeral, kLing, true},
      {"numeral: first of the list", IsChineseNumeral, kYi, true},
      {"numeral: last of the list", IsChineseNumeral, kYiHundredMillion, true},
      {"numeral: two numerals in one string", IsChineseNumeral, S(kYi) + kEr, false},
      {"numeral: lead byte of one", IsChineseNumeral, "\xD2", false},
      {"numeral: another character", IsChineseNumeral, kZhong, false},
      {"numeral: empty", IsChineseNumeral, "", false},
      // Punctuation: one whole mark of the set.
      {"punct: fullwidth comma", IsPunctuation, kFwComma, true},
      {"punct: ASCII comma", IsPunctuation, ",", true},
      {"punct: first mark", IsPunctuation, kFullStop, true},
      {"punct: two-byte mark among the ASCII ones", IsPunctuation, kFwSemicolon, true},
      {"punct: last mark", IsPunctuation, "%", true},
      {"punct: adjacent marks ()", IsPunctuation, "()", false},
      {"punct: adjacent marks ,.", IsPunctuation, ",.", false},
      {"punct: lone lead byte A3", IsPunctuation, "\xA3", false},
      {"punct: bytes straddling two marks", IsPunctuation, "\xAC\xA3", false},
      {"punct: ASCII mark and the lead byte after it", IsPunctuation, ";\xA3", false},
      {"punct: empty", IsPunctuation, "", false},
      {"punct: letter", IsPunctuation, "a", false},
      {"punct: digit", IsPunctuation, "1", false},
      {"punct: space", IsPunctuation, " ", false},
      {"punct: hyphen", IsPunctuation, "-", false},
      {"punct: three bytes that stand in the set", IsPunctuation, "\xA1\xA3\xA3", false},
      // ASCII.
      {"ascii: empty", IsAllAscii, "", true},
      {"ascii: up to 7F", IsAllAscii, "a~\x7F", true},
      {"ascii: a two-byte character", IsAllAscii, "a" + S(kAh), false},
      {"ascii: a lone byte 80", IsAllAscii, "\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.is(c.s), c.expected);
  }
}

// The set holds 31 marks, and IsPunctuation accepts those and no other short string.
TEST(CharClassTest, PunctuationSetHasThirtyOneMarks) {
  ASSERT_EQ(g_punctuation.size(), 50u);
  EXPECT_EQ(g_punctuation.substr(0, 2), kFullStop);
  EXPECT_EQ(g_punctuation.substr(36, 1), "\"");
  EXPECT_EQ(g_punctuation.substr(45, 2), kFwSemicolon);
  EXPECT_EQ(g_punctuation.substr(49), "%");
  int accepted = 0;
  for (int b1 = 0; b1 < 256; ++b1) {
    accepted += IsPunctuation(std::string(1, static_cast<char>(b1)));
    for (int b2 = 0; b2 < 256; ++b2) {
      const char pair[] = {static_cast<char>(b1), static_cast<char>(b2)};
      accepted += IsPunctuation(std::string(pair, 2));
    }
  }
  EXPECT_EQ(accepted, 31);
}

// Direct reference: every pair of start offsets, extended as far as the bytes agree.
int BruteForceCommonLength(const std::string& a, const std::string& b) {
  std::size_t best = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      std::size_t k = 0;
      while (i + k < a.size() && j + k < b.size() && a[i + k] == b[j + k]) ++k;
      best = std::max(best, k);
    }
  }
  return static_cast<int>(best);
}

// The longest common run of bytes, in both argument orders.
TEST(CharClassTest, LongestCommonSubstringLength) {
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    int expected;
  };
  const Case cases[] = {
      {"equal strings", "abcab", "abcab", 5},
      {"no byte in common", "abc", "xyz", 0},
      {"only the first bytes agree", "abc", "axy", 1},
      {"one shared Chinese character", S(kZhong) + "ab", "xy" + S(kZhong), 2},
      {"two characters with the same first byte", kAh, "\xB0\xA2", 1},
      {"run across a character boundary", S(kAh) + "\xA3\xA1", "\xA1\xA3", 2},
      {"empty on one side", "", "abc", 0},
      {"both empty", "", "", 0},
      {"shorter string inside the longer", "bcd", "abcde", 3},
      {"run at the end of both", "xxabc", "yabc", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LongestCommonSubstringLength(c.a, c.b), c.expected);
    EXPECT_EQ(LongestCommonSubstringLength(c.b, c.a), c.expected);
  }

  // Few byte values, lead bytes among them, so that long common runs are frequent.
  std::mt19937 random(20240604);
  const char alphabet[] = {'a', 'b', '\xB0', '\xA1'};
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> pick(0, 3);
  const auto draw = [&] {
    std::string s(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : s) c = alphabet[pick(random)];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string a = draw();
    const std::string b = draw();
    ASSERT_EQ(LongestCommonSubstringLength(a, b), BruteForceCommonLength(a, b))
        << "round " << round;
  }
}

// The report's line shape, and a time counted from the process's start, not the first call.
TEST(CharClassTest, ReportTimeUsed) {
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  testing::internal::CaptureStdout();
  ReportTimeUsed();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::chrono::duration<double> sinceMain = std::chrono::steady_clock::now() - kBeforeMain;

  // Default notation: no trailing zeros, an exponent only for large values.
  const std::regex shape(
      R"(\nThe time used: ((0|[1-9][0-9]*)(\.[0-9]*[1-9])?(e\+[0-9]+)?) seconds\.\n)");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(out, match, shape)) << out;
  const double seconds = std::stod(match[1].str());
  // Whole milliseconds from the process's start can fall at most 1 ms short.
  EXPECT_GE(seconds, sinceMain.count() - 0.002) << out;
}

// The start time is the 22nd field, counted after the command name, which may hold ") ".
TEST(CharClassTest, StartTicksFromStat) {
  const auto statLine = [](const std::string& command, const std::string& startField,
                            const std::string& rest = " 23 24 25") {
    std::string line = "4242 (" + command + ") S";
    for (int field = 4; field < 22; ++field) line += " " + std::to_string(field);
    return line + " " + startField + rest;
  };
  struct Case {
    const char* name;
    std::string line;
    long long expected;
  };
  const Case cases[] = {
      {"plain command", statLine("sh", "123456"), 123456},
      {"command holding spaces and parentheses", statLine("a) (b c) 7", "99"), 99},
      {"start time is the last field", statLine("sh", "77", ""), 77},
      {"line cut before the field", "4242 (sh) S 1 2 3", -1},
      {"no command", "4242 sh S 1", -1},
      {"not a number", statLine("sh", "12x"), -1},
      {"negative", statLine("sh", "-5"), -1},
      {"empty", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(textutil::detail::StartTicksFromStat(c.line), c.expected) << c.line;
  }
}

}  // namespace
