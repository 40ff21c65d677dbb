// Words and entities from the network's labels, as jieba's paddle mode reads
// them: a word starts at the first character, at any "*-B" label, and at "O"
// after a label other than "O"; every other label continues the word. The
// word's tag is its first label's prefix ("n" for n-B, "O" for O).
#ifndef QUORL_ENGINE_NETWORK_LABEL_WORDS_H_
#define QUORL_ENGINE_NETWORK_LABEL_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/network/label_set.h"

namespace quorl {

// Characters [begin, end) of the sequence; tag lives as long as the LabelSet.
struct LabelWord {
  size_t begin;
  size_t end;
  std::string_view tag;
};

// The words of n labels, in order, covering every character; none when n is 0.
std::vector<LabelWord> DecodeLabelWords(const uint8_t* labels, size_t n, const LabelSet& set);

// The words whose tag is PER, LOC, ORG or TIME.
std::vector<LabelWord> DecodeLabelEntities(const uint8_t* labels, size_t n, const LabelSet& set);

}  // namespace quorl

#endif  // QUORL_ENGINE_NETWORK_LABEL_WORDS_H_
