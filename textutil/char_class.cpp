// Classifying GBK characters: GB2312 index, Chinese characters, punctuation,
// Chinese numerals and plain ASCII text.
#include "textutil/TextUtil.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "textutil/char_step.h"

namespace {

// One literal per mark, in the set's fixed order, so that no hex escape runs
// into the next byte.
constexpr char kPunctuationBytes[] =
    "\xA1\xA3" "\xA3\xAC" "\xA3\xBF" "\xA3\xA1" "\xA1\xA2" "\xA3\xBA" "\xA1\xAA"
    "\xA1\xB0" "\xA1\xB1" "\xA1\xB6" "\xA1\xB7" "\xA3\xA8" "\xA3\xA9" "\xA3\xA5"
    "\xA3\xA4" "\xA1\xE6" "\xA3\xAF" "\xA1\xA4"
    "\"" "," "." "?" "!" ":" "'" "/" ";"
    "\xA3\xBB"
    "(" ")" "%";
static_assert(sizeof(kPunctuationBytes) - 1 == 50, "the punctuation set is 50 bytes");

// 一 二 三 四 五 六 七 八 九 十 两 几 零 〇 百 千 万 亿
constexpr std::string_view kNumerals[] = {
    "\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4", "\xCE\xE5", "\xC1\xF9",
    "\xC6\xDF", "\xB0\xCB", "\xBE\xC5", "\xCA\xAE", "\xC1\xBD", "\xBC\xB8",
    "\xC1\xE3", "\xA9\x96", "\xB0\xD9", "\xC7\xA7", "\xCD\xF2", "\xD2\xDA",
};

constexpr int kChineseCharCount = 72 * 94;  // rows B0..F7, columns A1..FE

}  // namespace

const std::string g_punctuation(kPunctuationBytes, sizeof(kPunctuationBytes) - 1);

int GB2312Index(const std::string& ch) {
  if (ch.size() < 2) return -1;
  const int b1 = static_cast<unsigned char>(ch[0]);
  const int b2 = static_cast<unsigned char>(ch[1]);
  return (b1 - 0xB0) * 94 + (b2 - 0xA1);
}

bool IsChineseChar(const std::string& ch) {
  if (ch.size() != 2) return false;
  const int index = GB2312Index(ch);
  return index >= 0 && index < kChineseCharCount;
}

bool IsPunctuation(const std::string& s) {
  // Whole marks only: a search for s anywhere in the set would also accept
  // the empty string, a lone lead byte and bytes that straddle two marks.
  if (s.empty() || s.size() > 2) return false;
  using textutil::detail::CharWidthAt;
  for (std::size_t i = 0, width = 0; i < g_punctuation.size(); i += width) {
    width = CharWidthAt(g_punctuation, i);
    if (g_punctuation.compare(i, width, s) == 0) return true;
  }
  return false;
}

bool IsChineseNumeral(const std::string& s) {
  return std::find(std::begin(kNumerals), std::end(kNumerals), s) != std::end(kNumerals);
}

bool IsAllAscii(const std::string& s) {
  return std::none_of(s.begin(), s.end(),
                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
