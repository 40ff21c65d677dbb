// The entity layer's hashed indicator features: for each character, one
// table row per template (characters around it, the lexical network's
// labels, the segmenter's word and tag around it, character classes).
#ifndef QUORL_ENGINE_ENTITIES_ENTITY_FEATURES_H_
#define QUORL_ENGINE_ENTITIES_ENTITY_FEATURES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/network/label_set.h"

namespace quorl::entities {

inline constexpr uint32_t kFeatureTemplates = 12;

// One sentence as the features see it: its characters, the network's label
// of each, and the segmenter's words as character ranges with their tags
// (in order, not overlapping; characters outside every word are blanks).
struct FeatureSentence {
  const char32_t* chars = nullptr;
  size_t length = 0;
  const uint8_t* labels = nullptr;
  const LabelSet* label_set = nullptr;
  std::vector<uint32_t> word_begin, word_end;
  std::vector<std::string_view> word_pos;
};

// n × kFeatureTemplates rows of a table of `buckets` rows, appended to *rows.
void ExtractFeatures(const FeatureSentence& sentence, uint32_t buckets, std::vector<uint32_t>* rows);

}  // namespace quorl::entities

#endif  // QUORL_ENGINE_ENTITIES_ENTITY_FEATURES_H_
