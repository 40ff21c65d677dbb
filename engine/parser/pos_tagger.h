// The parser's own part-of-speech tagger: a left-to-right linear tagger over
// the words, jieba's tags and the tags it gave before, trained beside the
// parser so that the parser sees the tags it was trained on.
#ifndef QUORL_ENGINE_PARSER_POS_TAGGER_H_
#define QUORL_ENGINE_PARSER_POS_TAGGER_H_

#include <cstdint>
#include <vector>

#include "engine/parser/parser_features.h"
#include "engine/parser/weight_table.h"

namespace quorl {

inline constexpr int kTaggerFeatureCount = 49;

// Writes kTaggerFeatureCount feature hashes for word i, given the tags
// already chosen for the words before it (tags[0..i)).
void ExtractTaggerFeatures(const ParserInput& input, int i, const std::vector<uint8_t>& tags,
                           uint64_t* out);

// Tags every word greedily; *tags gets one tag index (below tag_count) per
// word of input. Linear in the sentence.
void TagWords(const WeightTable& weights, int tag_count, const ParserInput& input,
              std::vector<uint8_t>* tags);

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_POS_TAGGER_H_
