// Named entities over one sentence's tagged words.
#ifndef QUORL_ENGINE_ALGORITHMS_ENTITY_TAGGER_H_
#define QUORL_ENGINE_ALGORITHMS_ENTITY_TAGGER_H_

#include <vector>

#include "engine/algorithms/sentence_view.h"

namespace quorl {

// One tag per word: "O", or B-/I-/E-/S- joined with PER, LOC, ORG or TIME.
// The sequence is always well formed (I-/E- only continue a B-/I- of the same
// type). The returned texts are string literals.
std::vector<const char*> TagEntities(const std::vector<TaggedWord>& sentence);

}  // namespace quorl

#endif  // QUORL_ENGINE_ALGORITHMS_ENTITY_TAGGER_H_
