/*
 * Turns each character of a sentence into a fixed number of row numbers for a weight table.
 * ExtractFeatures first maps characters to the words that cover them, then hashes, per template, a
 * small tuple of neighbouring characters, labels, word text and place, or dictionary matches. Each
 * hash starts from its template's number, so the same values under two templates normally land in
 * different rows. A model's weights sit at these rows, so changing which values are added, or
 * their order, makes a trained table meaningless.
 */
#include "engine/entities/entity_features.h"

#include <algorithm>
#include <string>

namespace quorl::entities {
namespace {

// FNV-1a over a template number and its values: fixed, so that a model's
// table means the same on every machine.
class Hash {
 public:
  explicit Hash(uint32_t templ) { Add(templ); }
  Hash& Add(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h_ ^= (v >> (8 * i)) & 0xFF;
      h_ *= 1099511628211ull;
    }
    return *this;
  }
  Hash& Add(std::string_view s) {
    // The size goes in first, so that a string's end is part of the hash and the value added after
    // it cannot run into its bytes.
    Add(static_cast<uint32_t>(s.size()));
    for (char c : s) {
      h_ ^= static_cast<unsigned char>(c);
      h_ *= 1099511628211ull;
    }
    return *this;
  }
  // The high bits are folded into the low ones because, with a power of two for buckets, the
  // remainder reads the low bits alone. buckets must not be 0.
  uint32_t Row(uint32_t buckets) const { return static_cast<uint32_t>((h_ ^ (h_ >> 29)) % buckets); }

 private:
  uint64_t h_ = 14695981039346656037ull;
};

// Digits, Latin letters, Han, blanks, the rest.
uint32_t CharClass(char32_t c) {
  if ((c >= U'0' && c <= U'9') || (c >= 0xFF10 && c <= 0xFF19)) return 1;
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xFF21 && c <= 0xFF5A)) return 2;
  if (c >= 0x4E00 && c <= 0x9FFF) return 3;
  if (c == U' ' || c == U'\t' || c == 0x3000) return 4;
  return 5;
}

constexpr uint32_t kNone = 0xFFFFFFFFu;

}  // namespace

void ExtractFeatures(const FeatureSentence& s, uint32_t buckets, uint32_t templates,
                     std::vector<uint32_t>* rows) {
  if (templates > kFeatureTemplates) templates = kFeatureTemplates;
  const size_t n = s.length;
  // The word of each character, and its place in it: 0 begin, 1 middle, 2 end, 3 single, 4 none.
  std::vector<uint32_t> word_of(n, kNone);
  for (size_t w = 0; w < s.word_begin.size(); ++w) {
    for (uint32_t t = s.word_begin[w]; t < s.word_end[w] && t < n; ++t) word_of[t] = static_cast<uint32_t>(w);
  }
  auto ch = [&](ptrdiff_t t) -> uint32_t {
    // The two marks for positions beyond the edges lie above every Unicode code point and differ,
    // so the model can tell a sentence's start from its end.
    return t < 0 ? 0xFFFFFFFEu : static_cast<size_t>(t) >= n ? 0xFFFFFFFDu : s.chars[t];
  };
  auto label = [&](ptrdiff_t t) -> uint32_t {
    return t < 0 || static_cast<size_t>(t) >= n ? 0xFFu : s.labels[t];
  };
  auto text_of = [&](uint32_t w) {
    std::string out;
    for (uint32_t k = s.word_begin[w]; k < s.word_end[w]; ++k) {
      const char32_t c = s.chars[k];
      out.append(reinterpret_cast<const char*>(&c), sizeof c);
    }
    return out;
  };
  std::string word;
  uint32_t row[kFeatureTemplates];
  for (size_t i = 0; i < n; ++i) {
    const ptrdiff_t t = static_cast<ptrdiff_t>(i);
    const uint32_t w = word_of[i];
    uint32_t place = 4, length = 0;
    std::string_view pos;
    word.clear();
    if (w != kNone) {
      const uint32_t b = s.word_begin[w], e = s.word_end[w];
      length = e - b;
      // For a word at [3, 6), characters 3, 4 and 5 get places 0, 1 and 2; a character outside
      // every word keeps 4.
      place = length == 1 ? 3 : i == b ? 0 : i + 1 == e ? 2 : 1;
      pos = s.word_pos[w];
      word = text_of(w);
    }
    const uint32_t capped = length > 6 ? 6 : length;
    row[0] = Hash(0).Add(ch(t)).Row(buckets);
    row[1] = Hash(1).Add(ch(t - 1)).Row(buckets);
    row[2] = Hash(2).Add(ch(t + 1)).Row(buckets);
    row[3] = Hash(3).Add(ch(t - 1)).Add(ch(t)).Row(buckets);
    row[4] = Hash(4).Add(ch(t)).Add(ch(t + 1)).Row(buckets);
    row[5] = Hash(5).Add(label(t)).Row(buckets);
    row[6] = Hash(6).Add(label(t - 1)).Add(label(t)).Row(buckets);
    row[7] = Hash(7).Add(label(t)).Add(label(t + 1)).Row(buckets);
    row[8] = Hash(8).Add(word).Add(place).Row(buckets);
    row[9] = Hash(9).Add(pos).Add(place).Row(buckets);
    row[10] = Hash(10).Add(place).Add(capped).Add(pos).Row(buckets);
    row[11] = Hash(11).Add(CharClass(ch(t - 1))).Add(CharClass(ch(t))).Add(CharClass(ch(t + 1))).Row(buckets);
    if (templates > kFirstProperNounTemplate) {
      // The longest proper noun starting and ending here, and the word's own entry.
      uint32_t from = 0, to = 0, kind_from = 0, kind_to = 0, kind_word = 0;
      if (s.proper_nouns != nullptr) {
        // Tries the longest run first and stops at the first hit, so from ends as a length of at
        // least 2, or 0 when nothing starts here.
        for (size_t len = std::min(n - i, ProperNouns::kMaxLength); len >= 2 && from == 0; --len) {
          kind_from = s.proper_nouns->Find(s.chars + i, len);
          if (kind_from != ProperNouns::kNone) from = static_cast<uint32_t>(len);
        }
        for (size_t len = std::min(i + 1, ProperNouns::kMaxLength); len >= 2 && to == 0; --len) {
          // The candidate ends at i: with i = 5 and len = 3 it covers characters 3 to 5.
          kind_to = s.proper_nouns->Find(s.chars + i + 1 - len, len);
          if (kind_to != ProperNouns::kNone) to = static_cast<uint32_t>(len);
        }
        if (w != kNone) kind_word = s.proper_nouns->Find(s.chars + s.word_begin[w], length);
      }
      row[12] = Hash(12).Add(from).Add(kind_from).Row(buckets);
      row[13] = Hash(13).Add(to).Add(kind_to).Row(buckets);
      row[14] = Hash(14).Add(kind_word).Add(place).Row(buckets);
    }
    // With 12 templates or fewer, entries 12 to 14 are never filled, and none of them is copied.
    rows->insert(rows->end(), row, row + templates);
  }
}

}  // namespace quorl::entities
