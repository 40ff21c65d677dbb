// Splitting, joining, trimming and tagged tokens over GBK byte strings.
#include "textutil/TextUtil.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <iostream>
#include <iterator>
#include <utility>

#include "textutil/char_step.h"

namespace {

using textutil::detail::CharWidthAt;

constexpr std::size_t kNotFound = std::string::npos;
constexpr char kFullStop[] = "\xA1\xA3";
constexpr char kIdeographicSpace[] = "\xA1\xA1";

enum class ListMode { kReplace, kAppend };
enum class Delimiter { kDropped, kKeptInPiece };

// The splitting scheme all five splitters share. find(start) gives the offset
// of the next delimiter at or after start, or kNotFound; width is the
// delimiter's length and must be positive so that every step moves on.
// Pieces are gathered apart and handed over at the end, so the text may be
// one of the list's own elements.
template <typename Find>
void SplitWith(const std::string& text, std::vector<std::string>& pieces, ListMode mode,
               std::size_t width, Delimiter delimiter, Find find) {
  std::vector<std::string> found;
  std::size_t start = 0;
  for (std::size_t at = find(start); at != kNotFound; at = find(start)) {
    const std::size_t end = delimiter == Delimiter::kKeptInPiece ? at + width : at;
    if (end > start) found.emplace_back(text, start, end - start);
    start = at + width;
  }
  if (start < text.size()) found.emplace_back(text, start);
  if (mode == ListMode::kReplace) {
    pieces = std::move(found);
  } else {
    pieces.insert(pieces.end(), std::make_move_iterator(found.begin()),
                  std::make_move_iterator(found.end()));
  }
}

// FindDoubleByteChar over unsigned offsets, so that texts of any length work.
std::size_t FindCharFrom(const std::string& text, const std::string& character,
                         std::size_t start) {
  if (character.size() != 2) return kNotFound;
  for (std::size_t i = start; i + 1 < text.size(); i += CharWidthAt(text, i)) {
    if (static_cast<unsigned char>(text[i]) >= 0x80 && text[i] == character[0] &&
        text[i + 1] == character[1]) {
      return i;
    }
  }
  return kNotFound;
}

// Knuth-Morris-Pratt search for a non-empty separator: the standard searchers
// promise only O(n*m), and a long separator made of one repeated byte would
// then make splitting quadratic. Each search starts afresh at start, so
// matches do not overlap, and costs the bytes it scans.
class SeparatorSearch {
 public:
  explicit SeparatorSearch(const std::string& separator)
      : separator_(separator), border_(separator.size(), 0) {
    for (std::size_t i = 1, k = 0; i < separator_.size(); ++i) {
      while (k > 0 && separator_[i] != separator_[k]) k = border_[k - 1];
      if (separator_[i] == separator_[k]) ++k;
      border_[i] = k;
    }
  }

  std::size_t FindFrom(const std::string& text, std::size_t start) const {
    std::size_t matched = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
      while (matched > 0 && text[i] != separator_[matched]) matched = border_[matched - 1];
      if (text[i] == separator_[matched]) ++matched;
      if (matched == separator_.size()) return i + 1 - matched;
    }
    return kNotFound;
  }

 private:
  const std::string& separator_;
  std::vector<std::size_t> border_;  // longest proper border of each prefix
};

// Erases the bytes of blanks from both ends; a text of blanks only empties.
void TrimSet(std::string& text, const char* blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == kNotFound) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(blanks) + 1);
  text.erase(0, first);
}

}  // namespace

void SplitByCharSet(const std::string& text, std::vector<std::string>& pieces,
                    const char* delimiters) {
  std::array<bool, 256> is_delimiter{};
  for (const char* p = delimiters; p != nullptr && *p != '\0'; ++p) {
    is_delimiter[static_cast<unsigned char>(*p)] = true;
  }
  SplitWith(text, pieces, ListMode::kReplace, 1, Delimiter::kDropped, [&](std::size_t start) {
    for (std::size_t i = start; i < text.size(); ++i) {
      if (is_delimiter[static_cast<unsigned char>(text[i])]) return i;
    }
    return kNotFound;
  });
}

void SplitByString(const std::string& text, std::vector<std::string>& pieces,
                   const std::string& separator) {
  if (separator.empty()) {
    // No occurrence can move the scan on, so the text stays one piece.
    SplitWith(text, pieces, ListMode::kReplace, 1, Delimiter::kDropped,
              [](std::size_t) { return kNotFound; });
    return;
  }
  const SeparatorSearch search(separator);
  SplitWith(text, pieces, ListMode::kReplace, separator.size(), Delimiter::kDropped,
            [&](std::size_t start) { return search.FindFrom(text, start); });
}

void SplitByChar(const std::string& text, std::vector<std::string>& pieces, char delimiter) {
  SplitWith(text, pieces, ListMode::kAppend, 1, Delimiter::kDropped,
            [&](std::size_t start) { return text.find(delimiter, start); });
}

void SplitAtFullStop(const std::string& text, std::vector<std::string>& sentences) {
  const std::string full_stop(kFullStop);
  SplitWith(text, sentences, ListMode::kAppend, 2, Delimiter::kKeptInPiece,
            [&](std::size_t start) { return FindCharFrom(text, full_stop, start); });
}

void SplitAtDoubleByteChar(const std::string& text, std::vector<std::string>& pieces,
                           std::string delimiter) {
  SplitWith(text, pieces, ListMode::kAppend, 2, Delimiter::kDropped,
            [&](std::size_t start) { return FindCharFrom(text, delimiter, start); });
}

void SplitIntoChars(const std::string& text, std::vector<std::string>& chars) {
  std::vector<std::string> found;
  for (std::size_t i = 0, width = 0; i < text.size(); i += width) {
    width = CharWidthAt(text, i);
    found.emplace_back(text, i, width);
  }
  chars = std::move(found);
}

int FindDoubleByteChar(const std::string& text, std::string character, int start) {
  if (start < 0) return -1;
  const std::size_t at = FindCharFrom(text, character, static_cast<std::size_t>(start));
  // An offset beyond int's range cannot be told; -1 is the only honest answer.
  if (at == kNotFound || at > static_cast<std::size_t>(INT_MAX)) return -1;
  return static_cast<int>(at);
}

void SplitInTwoAtChar(const std::string& text, StringPair& parts, char delimiter) {
  // Both halves are cut before either field is written: text may be one of them.
  const std::size_t at = text.find(delimiter);
  std::string before = at == kNotFound ? text : text.substr(0, at);
  std::string after = at == kNotFound ? std::string() : text.substr(at + 1);
  parts.first = std::move(before);
  parts.second = std::move(after);
}

void SplitWordPos(const std::vector<std::string>& tokens, std::vector<StringPair>& pairs) {
  for (const std::string& token : tokens) {
    StringPair pair;
    const std::size_t slash = token.rfind('/');
    if (slash == kNotFound) {
      pair.first = token;
    } else {
      pair.first = token.substr(0, slash);
      pair.second = token.substr(slash + 1);
    }
    if (pair.first.empty() || pair.second.empty()) {
      std::cerr << "strWord: #" << pair.first << "#\n"
                << "strPos: #" << pair.second << "#\n";
    }
    pairs.push_back(std::move(pair));
  }
}

void SplitTaggedLine(const std::string& line, std::vector<StringPair>& pairs) {
  std::vector<std::string> tokens;
  SplitByChar(line, tokens, ' ');
  SplitWordPos(tokens, pairs);
}

std::string GetWordFromTagged(const std::string& token) {
  return token.substr(0, token.find('/'));
}

void JoinStrings(const std::vector<std::string>& pieces, std::string& result,
                 const std::string& separator) {
  std::string joined;
  if (!pieces.empty()) {
    std::size_t size = separator.size() * (pieces.size() - 1);
    for (const std::string& piece : pieces) size += piece.size();
    joined.reserve(size);
    joined += pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      joined += separator;
      joined += pieces[i];
    }
  }
  result = std::move(joined);  // last, since result may be a piece or the separator
}

void ReplaceChar(std::string& text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
}

void RemoveBlanks(std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t i = 0, width = 0; i < text.size(); i += width) {
    width = CharWidthAt(text, i);
    const bool blank = width == 1 ? text[i] == ' ' || text[i] == '\t'
                                  : text.compare(i, 2, kIdeographicSpace) == 0;
    if (!blank) kept.append(text, i, width);
  }
  text = std::move(kept);
}

void TrimBlanks(std::string& text) { TrimSet(text, " \t\n\r"); }

void TrimWhitespace(std::string& text) { TrimSet(text, " \t\n"); }
