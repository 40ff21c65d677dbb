// The entity layer's hashed indicator features: for each character, one
// table row per template (characters around it, the lexical network's
// labels, the segmenter's word and tag around it, character classes).
#ifndef QUORL_ENGINE_ENTITIES_ENTITY_FEATURES_H_
#define QUORL_ENGINE_ENTITIES_ENTITY_FEATURES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/entities/proper_nouns.h"
#include "engine/network/label_set.h"

namespace quorl::entities {

// The templates this build knows; a model may use the first few of them.
inline constexpr uint32_t kFeatureTemplates = 15;
// The first template that reads CC-CEDICT's proper nouns.
inline constexpr uint32_t kFirstProperNounTemplate = 12;
// The templates that name characters or a word's own text (a bit per
// template): those that can learn a training name by heart.
inline constexpr uint32_t kLexicalTemplates = 0x11Fu;  // 0-4 and 8

// One sentence as the features see it: its characters, the network's label
// of each, the segmenter's words as character ranges with their tags (in
// order, not overlapping; characters outside every word are blanks), and
// CC-CEDICT's proper nouns.
struct FeatureSentence {
  const char32_t* chars = nullptr;
  size_t length = 0;
  const uint8_t* labels = nullptr;
  const LabelSet* label_set = nullptr;
  std::vector<uint32_t> word_begin, word_end;
  std::vector<std::string_view> word_pos;
  const ProperNouns* proper_nouns = nullptr;  // none: those templates read "no entry"
};

// n × templates rows of a table of `buckets` rows, appended to *rows: for each
// character, the first `templates` (at most kFeatureTemplates) templates.
void ExtractFeatures(const FeatureSentence& sentence, uint32_t buckets, uint32_t templates,
                     std::vector<uint32_t>* rows);

}  // namespace quorl::entities

#endif  // QUORL_ENGINE_ENTITIES_ENTITY_FEATURES_H_
