#include "engine/entities/entity_features.h"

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
    Add(static_cast<uint32_t>(s.size()));
    for (char c : s) {
      h_ ^= static_cast<unsigned char>(c);
      h_ *= 1099511628211ull;
    }
    return *this;
  }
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

void ExtractFeatures(const FeatureSentence& s, uint32_t buckets, std::vector<uint32_t>* rows) {
  const size_t n = s.length;
  // The word of each character, and its place in it: 0 begin, 1 middle, 2 end, 3 single, 4 none.
  std::vector<uint32_t> word_of(n, kNone);
  for (size_t w = 0; w < s.word_begin.size(); ++w) {
    for (uint32_t t = s.word_begin[w]; t < s.word_end[w] && t < n; ++t) word_of[t] = static_cast<uint32_t>(w);
  }
  auto ch = [&](ptrdiff_t t) -> uint32_t {
    return t < 0 ? 0xFFFFFFFEu : static_cast<size_t>(t) >= n ? 0xFFFFFFFDu : s.chars[t];
  };
  auto label = [&](ptrdiff_t t) -> uint32_t {
    return t < 0 || static_cast<size_t>(t) >= n ? 0xFFu : s.labels[t];
  };
  std::string word;
  for (size_t i = 0; i < n; ++i) {
    const ptrdiff_t t = static_cast<ptrdiff_t>(i);
    const uint32_t w = word_of[i];
    uint32_t place = 4, length = 0;
    std::string_view pos;
    word.clear();
    if (w != kNone) {
      const uint32_t b = s.word_begin[w], e = s.word_end[w];
      length = e - b;
      place = length == 1 ? 3 : i == b ? 0 : i + 1 == e ? 2 : 1;
      pos = s.word_pos[w];
      for (uint32_t k = b; k < e; ++k) {
        const char32_t c = s.chars[k];
        word.append(reinterpret_cast<const char*>(&c), sizeof c);
      }
    }
    const uint32_t capped = length > 6 ? 6 : length;
    rows->push_back(Hash(0).Add(ch(t)).Row(buckets));
    rows->push_back(Hash(1).Add(ch(t - 1)).Row(buckets));
    rows->push_back(Hash(2).Add(ch(t + 1)).Row(buckets));
    rows->push_back(Hash(3).Add(ch(t - 1)).Add(ch(t)).Row(buckets));
    rows->push_back(Hash(4).Add(ch(t)).Add(ch(t + 1)).Row(buckets));
    rows->push_back(Hash(5).Add(label(t)).Row(buckets));
    rows->push_back(Hash(6).Add(label(t - 1)).Add(label(t)).Row(buckets));
    rows->push_back(Hash(7).Add(label(t)).Add(label(t + 1)).Row(buckets));
    rows->push_back(Hash(8).Add(word).Add(place).Row(buckets));
    rows->push_back(Hash(9).Add(pos).Add(place).Row(buckets));
    rows->push_back(Hash(10).Add(place).Add(capped).Add(pos).Row(buckets));
    rows->push_back(Hash(11)
                        .Add(CharClass(ch(t - 1)))
                        .Add(CharClass(ch(t)))
                        .Add(CharClass(ch(t + 1)))
                        .Row(buckets));
  }
}

}  // namespace quorl::entities
