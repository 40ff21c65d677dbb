/*
 * Builds a table of proper nouns from dictionary text and looks up character spans in it. Load
 * reads the whole file and hands it to Parse, which replaces the earlier table; when the read
 * fails, that table stays as it was.
 */
#include "engine/entities/proper_nouns.h"

#include "engine/core/encoding.h"
#include "engine/core/file_io.h"

namespace quorl::entities {

Status ProperNouns::Load(const std::string& path, std::string* error) {
  std::string text;
  if (ReadWholeFile(path, &text, nullptr, kDataFileLimits) != Status::kOk) {
    *error = "cannot read " + path;
    return Status::kPassUnavailable;
  }
  Parse(text);
  return Status::kOk;
}

void ProperNouns::Parse(std::string_view text) {
  words_.clear();
  while (!text.empty()) {
    // On a last line without a newline, end is npos and substr takes the rest.
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line[0] == '#') continue;
    const size_t first_space = line.find(' ');
    if (first_space == std::string_view::npos) continue;
    const size_t second_space = line.find(' ', first_space + 1);
    const size_t open = line.find('[');
    const size_t slash = line.find('/');
    // The bracket must directly follow the second space, and a character must follow the first
    // slash, since it is read below.
    if (second_space == std::string_view::npos || open != second_space + 1 ||
        slash == std::string_view::npos || slash + 1 >= line.size()) {
      continue;
    }
    const std::string_view simplified = line.substr(first_space + 1, second_space - first_space - 1);
    Kind kind = kNone;
    const char pinyin = line[open + 1];
    const char gloss = line[slash + 1];
    if (pinyin >= 'A' && pinyin <= 'Z') {
      kind = kName;
    } else if (gloss >= 'A' && gloss <= 'Z') {
      kind = kTitled;
    }
    if (kind == kNone || !IsValidText(simplified, Encoding::kUtf8)) continue;
    std::u32string word;
    for (size_t pos = 0; pos < simplified.size();) {
      char32_t cp;
      pos += DecodeChar(simplified, pos, Encoding::kUtf8, &cp);
      word.push_back(cp);
    }
    // Lengths count code points, not bytes. Find applies the same bounds, so spans outside 2 to 8
    // return without building a key.
    if (word.size() < 2 || word.size() > kMaxLength) continue;
    // A word listed both ways keeps the stronger reading, a name.
    auto [it, added] = words_.emplace(std::move(word), kind);
    if (!added && kind == kName) it->second = kName;
  }
}

ProperNouns::Kind ProperNouns::Find(const char32_t* chars, size_t n) const {
  if (n < 2 || n > kMaxLength) return kNone;
  const auto it = words_.find(std::u32string(chars, n));
  return it == words_.end() ? kNone : it->second;
}

}  // namespace quorl::entities
