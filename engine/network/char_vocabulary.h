// The network's input vocabulary (word.dic): one embedding row per character.
#ifndef QUORL_ENGINE_NETWORK_CHAR_VOCABULARY_H_
#define QUORL_ENGINE_NETWORK_CHAR_VOCABULARY_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/status.h"

namespace quorl {

class CharVocabulary {
 public:
  // Reads "id<TAB>entry" lines. Single-character entries are looked up; the
  // entry "OOV" gives the unknown id; other multi-character entries (class
  // names the runtime never produces from text) are skipped. Every id must
  // be below rows, and no id or entry may repeat. kPassUnavailable otherwise,
  // with *why "line N: ...".
  Status Parse(std::string_view text, uint32_t rows, std::string* why);

  // The row of code point cp (mapped with MapUntrainedChar first), or the
  // unknown id.
  uint32_t Id(char32_t cp) const;
  uint32_t unknown_id() const { return unknown_; }

 private:
  std::vector<uint16_t> bmp_;  // row per BMP code point, 0xFFFF for none
  std::unordered_map<char32_t, uint32_t> astral_;
  uint32_t unknown_ = 0;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_NETWORK_CHAR_VOCABULARY_H_
