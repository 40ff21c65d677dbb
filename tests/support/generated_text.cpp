/*
 * Builds random lines in UTF-8 and GBK side by side from one stream of random numbers.
 * CharactersByLine first cuts the prose into characters; GenerateMixedText then draws pieces,
 * converting valid ones with Utf8ToGbk and taking invalid ones as ready-made pairs. A draw depends
 * on those before it, so adding, dropping or reordering a pick changes the text that a seed gives.
 */
#include "tests/support/generated_text.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

#include "tests/support/text_codec.h"

namespace quorl::testing {
namespace {

// A piece in both encodings.
struct Piece {
  const char* utf8;
  const char* gbk;
};

constexpr const char* kLatin[] = {"Python", "AI",  "English", "GDP",
                                  "e-mail", "C++", "x86_64",  "OK"};
constexpr const char* kNumbers[] = {"2026", "3.5", "1,000", "12", "0.75", "100%", "3800", "7"};
constexpr const char* kPunctuation[] = {"。", "，", "！", "？", "；", "：", "“", "”", "（", "）",
                                        "《", "》", "……", ".", "!", "?", ";", ",", "...", "-",
                                        "\"", "'"};
constexpr const char* kBlanks[] = {" ", "\t", "   ", "\xE3\x80\x80", "\r", " \t "};
// Each invalid byte is followed by ASCII, so that no two pieces join into a
// valid character; the lead byte without its trail sits before a comma.
constexpr Piece kInvalid[] = {
    {"\xFF" "x", "\xFF" "x"},
    {"\x80" " ", "\x80" " "},
    {"\xC3" ",", "\x81" ","},
    {"\xED\xA0\x80" "a", "\xFE" "1"},
};
// A character cut short by the end of its line.
constexpr Piece kCutAtLineEnd = {"\xE4\xB8", "\xB0"};

// The characters of each line of prose, as UTF-8 pieces.
std::vector<std::vector<std::string>> CharactersByLine(const std::string& prose) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(prose);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < line.size();) {
      size_t length = 1;
      const auto continues = [&](size_t at) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so a three-byte character is its lead
        // byte plus two of these, and length ends at 3.
        return at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80;
      };
      while (continues(i + length)) ++length;
      if (line[i] != '\r') characters.push_back(line.substr(i, length));
      i += length;
    }
    // An empty line must not get in: pick(source.size()) below would take a remainder by zero.
    if (!characters.empty()) lines.push_back(characters);
  }
  return lines;
}

}  // namespace

GeneratedText GenerateMixedText(const std::string& prose, uint32_t seed, int lines) {
  const std::vector<std::vector<std::string>> characters = CharactersByLine(prose);
  // mt19937's output is fixed by the standard, unlike the distributions'.
  std::mt19937 random(seed);
  // Gives 0 to count - 1; count must not be 0.
  const auto pick = [&random](size_t count) { return static_cast<size_t>(random() % count); };
  GeneratedText text;
  const auto add_valid = [&text](const std::string& utf8) {
    text.utf8 += utf8;
    text.gbk += Utf8ToGbk(utf8);
  };
  for (int line = 0; line < lines; ++line) {
    const size_t pieces = pick(15);
    for (size_t i = 0; i < pieces; ++i) {
      // One draw picks the kind: 40 in 100 prose, 12 Latin, 12 numbers, 14 punctuation, 14 blanks
      // and 8 invalid. Without prose, draws below 40 fall through to Latin.
      const size_t kind = pick(100);
      if (kind < 40 && !characters.empty()) {
        const std::vector<std::string>& source = characters[pick(characters.size())];
        const size_t first = pick(source.size());
        // Keeps the run inside its line: with 10 characters and first = 7, three are left and
        // count is 1 to 3. Longer rests are capped at 25.
        const size_t count = 1 + pick(std::min<size_t>(25, source.size() - first));
        std::string run;
        for (size_t c = first; c < first + count; ++c) run += source[c];
        add_valid(run);
      } else if (kind < 52) {
        add_valid(kLatin[pick(std::size(kLatin))]);
      } else if (kind < 64) {
        add_valid(kNumbers[pick(std::size(kNumbers))]);
      } else if (kind < 78) {
        add_valid(kPunctuation[pick(std::size(kPunctuation))]);
      } else if (kind < 92) {
        add_valid(kBlanks[pick(std::size(kBlanks))]);
      } else {
        const Piece& invalid = kInvalid[pick(std::size(kInvalid))];
        text.utf8 += invalid.utf8;
        text.gbk += invalid.gbk;
      }
    }
    if (pick(10) == 0) {
      // Must stay the last piece before the line end, as a following piece that starts with a
      // continuation byte could complete the UTF-8 character.
      text.utf8 += kCutAtLineEnd.utf8;
      text.gbk += kCutAtLineEnd.gbk;
    }
    const char* end = pick(4) == 0 ? "\r\n" : "\n";
    text.utf8 += end;
    text.gbk += end;
  }
  return text;
}

}  // namespace quorl::testing
