// CC-CEDICT's proper nouns, as the entity layer's features look them up:
// simplified forms of two or more characters whose pinyin is capitalised
// (names of people, places, bodies) or, failing that, whose first English
// gloss is ("High Court").
#ifndef QUORL_ENGINE_ENTITIES_PROPER_NOUNS_H_
#define QUORL_ENGINE_ENTITIES_PROPER_NOUNS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/status.h"

namespace quorl::entities {

class ProperNouns {
 public:
  static constexpr size_t kMaxLength = 8;
  enum Kind : uint8_t { kNone = 0, kName = 1, kTitled = 2 };

  // Reads CC-CEDICT's lines ("trad simp [pinyin] /gloss/.../"); comment and
  // malformed lines are skipped. kPassUnavailable when the file cannot be
  // read, *error naming it.
  Status Load(const std::string& path, std::string* error);
  void Parse(std::string_view text);

  // The kind of the characters chars[0, n), kNone when no entry.
  Kind Find(const char32_t* chars, size_t n) const;
  size_t size() const { return words_.size(); }

 private:
  std::unordered_map<std::u32string, Kind> words_;
};

}  // namespace quorl::entities

#endif  // QUORL_ENGINE_ENTITIES_PROPER_NOUNS_H_
