/*
 * Parses lines of id, tab and entry into a table from character to embedding row, then answers
 * look-ups from it. Characters below 0x10000 sit in a flat array indexed by code point, the rest
 * in a map. A look-up folds the character first, and one without a row gets that of the OOV entry,
 * which Parse therefore insists on.
 */
#include "engine/network/char_vocabulary.h"

#include "engine/core/encoding.h"
#include "engine/network/char_mapping.h"

namespace quorl {
namespace {

// Parse refuses 0xFFFF rows or more, so an id fits 16 bits and never equals this mark.
constexpr uint16_t kNoRow = 0xFFFF;

bool ParseId(std::string_view digits, uint32_t* id) {
  // Nine digits reach at most 999999999, which fits 32 bits, so the loop needs no overflow check.
  if (digits.empty() || digits.size() > 9) return false;
  uint32_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  *id = v;
  return true;
}

}  // namespace

Status CharVocabulary::Parse(std::string_view text, uint32_t rows, std::string* why) {
  if (rows >= kNoRow) {
    *why = "too many rows";
    return Status::kPassUnavailable;
  }
  bmp_.assign(0x10000, kNoRow);
  astral_.clear();
  std::vector<bool> seen(rows, false);
  bool have_unknown = false;
  size_t line_no = 0;
  while (!text.empty()) {
    ++line_no;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    auto fail = [&](const std::string& what) {
      *why = "line " + std::to_string(line_no) + ": " + what;
      bmp_.clear();
      astral_.clear();
      return Status::kPassUnavailable;
    };
    const size_t tab = line.find('\t');
    uint32_t id;
    if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos) {
      return fail("expected one tab");
    }
    if (!ParseId(line.substr(0, tab), &id)) return fail("bad id");
    // Must come before seen[id], which has only rows elements.
    if (id >= rows) return fail("id " + std::to_string(id) + " beyond the embedding's rows");
    if (seen[id]) return fail("id " + std::to_string(id) + " repeated");
    seen[id] = true;
    const std::string_view entry = line.substr(tab + 1);
    if (entry.empty() || !IsValidText(entry, Encoding::kUtf8)) return fail("bad entry");
    char32_t cp;
    const size_t length = DecodeChar(entry, 0, Encoding::kUtf8, &cp);
    if (length != entry.size()) {
      if (entry == "OOV") {
        unknown_ = id;
        have_unknown = true;
      }
      // Other entries of several characters use up their id but give no character a row.
      continue;
    }
    if (cp < 0x10000) {
      if (bmp_[cp] != kNoRow) return fail("character repeated");
      bmp_[cp] = static_cast<uint16_t>(id);
    } else if (!astral_.emplace(cp, id).second) {
      return fail("character repeated");
    }
  }
  if (!have_unknown) {
    *why = "no OOV entry";
    bmp_.clear();
    return Status::kPassUnavailable;
  }
  return Status::kOk;
}

uint32_t CharVocabulary::Id(char32_t cp) const {
  // Because of the fold, a row stored for A is not read: A looks up a.
  cp = MapUntrainedChar(cp);
  if (cp < 0x10000) {
    // A failed line leaves the array empty, and indexing it would read out of bounds.
    if (bmp_.empty()) return unknown_;
    const uint16_t row = bmp_[cp];
    return row == kNoRow ? unknown_ : row;
  }
  const auto it = astral_.find(cp);
  return it == astral_.end() ? unknown_ : it->second;
}

}  // namespace quorl
