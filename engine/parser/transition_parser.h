// Dependency parses from a trained model: the model's tagger (when it has
// one) tags the words, then a greedy arc-eager pass over the transitions the
// model scores highest builds the tree.
#ifndef QUORL_ENGINE_PARSER_TRANSITION_PARSER_H_
#define QUORL_ENGINE_PARSER_TRANSITION_PARSER_H_

#include <cstdint>
#include <vector>

#include "engine/parser/parser_features.h"
#include "engine/parser/parser_model.h"
#include "engine/passes/sentence_view.h"

namespace quorl {

// Holds working buffers, reused from sentence to sentence: one per thread.
// The model must outlive it.
class TransitionParser {
 public:
  explicit TransitionParser(const ParserModel& model);

  // One dependency per word of sentence into *parse: exactly one root
  // (head -1), every other head a word of the sentence, no cycle. Labels
  // point into the model. Time and memory linear in the sentence; no
  // recursion.
  void Parse(const std::vector<TaggedWord>& sentence, std::vector<Dependency>* parse);

  // The tagger's tags of the last sentence parsed (indices into the model's
  // tags); empty when the model has no tagger.
  const std::vector<uint8_t>& own_tags() const { return tags_; }

 private:
  const ParserModel& model_;
  std::vector<uint32_t> tag_hashes_;
  ParserInput input_;
  std::vector<uint8_t> tags_;
  std::vector<float> scores_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_TRANSITION_PARSER_H_
