/*
 * Turns per-character labels into spans in one left-to-right pass; entities are filtered from
 * those same words, so their boundaries always agree.
 */
#include "engine/network/label_words.h"

namespace quorl {

std::vector<LabelWord> DecodeLabelWords(const uint8_t* labels, size_t n, const LabelSet& set) {
  std::vector<LabelWord> words;
  for (size_t t = 0; t < n; ++t) {
    // Testing t == 0 first keeps labels[t - 1] in range and guarantees that words.back() exists
    // for later characters.
    const bool starts = t == 0 || set.IsBegin(labels[t]) ||
                        (set.IsOutside(labels[t]) && !set.IsOutside(labels[t - 1]));
    if (starts) {
      words.push_back({t, t + 1, set.Prefix(labels[t])});
    } else {
      words.back().end = t + 1;
    }
  }
  return words;
}

std::vector<LabelWord> DecodeLabelEntities(const uint8_t* labels, size_t n, const LabelSet& set) {
  std::vector<LabelWord> entities;
  for (const LabelWord& word : DecodeLabelWords(labels, n, set)) {
    if (word.tag == "PER" || word.tag == "LOC" || word.tag == "ORG" || word.tag == "TIME") {
      entities.push_back(word);
    }
  }
  return entities;
}

}  // namespace quorl
