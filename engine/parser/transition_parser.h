// Dependency parses from the model's transition weights: a greedy arc-eager
// pass over the transitions scored highest. Linear in the sentence, so it
// parses what the graph parser is not given (huge sentences, sentences
// without the network's states).
#ifndef QUORL_ENGINE_PARSER_TRANSITION_PARSER_H_
#define QUORL_ENGINE_PARSER_TRANSITION_PARSER_H_

#include <vector>

#include "engine/parser/parser_features.h"
#include "engine/parser/parser_model.h"
#include "engine/algorithms/sentence_view.h"

namespace quorl {

// Holds working buffers, reused from sentence to sentence: one per thread.
// The model must outlive it.
class TransitionParser {
 public:
  explicit TransitionParser(const ParserModel& model);

  // One dependency per word of input into *parse: exactly one root (head
  // -1), every other head a word of the sentence, no cycle. input's tags
  // and network attributes are those the model was trained with (see
  // LearnedParser). Labels point into the model. Time and memory linear in
  // the sentence; no recursion.
  void Parse(const ParserInput& input, std::vector<Dependency>* parse);

 private:
  const ParserModel& model_;
  std::vector<float> scores_;
  std::vector<uint8_t> fallback_label_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_TRANSITION_PARSER_H_
