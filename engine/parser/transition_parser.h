// Dependency parses from a trained model: the model's tagger (when it has
// one) tags the words, then a greedy arc-eager pass over the transitions the
// model scores highest builds the tree.
#ifndef QUORL_ENGINE_PARSER_TRANSITION_PARSER_H_
#define QUORL_ENGINE_PARSER_TRANSITION_PARSER_H_

#include <cstdint>
#include <vector>

#include "engine/network/lexical_network.h"
#include "engine/parser/parser_features.h"
#include "engine/parser/parser_model.h"
#include "engine/algorithms/sentence_view.h"

namespace quorl {

// Holds working buffers, reused from sentence to sentence: one per thread.
// The model, and the network when given, must outlive it. A model that uses
// the network's labels parses without them too, only less well.
class TransitionParser {
 public:
  explicit TransitionParser(const ParserModel& model, const LexicalNetwork* network = nullptr);

  // Whether the network runs for this model (it uses it and it was given).
  bool runs_network() const { return network_ != nullptr; }

  // One dependency per word of sentence into *parse: exactly one root
  // (head -1), every other head a word of the sentence, no cycle. Labels
  // point into the model. Time and memory linear in the sentence; no
  // recursion.
  // Runs the network first when runs_network(), on sentences of up to
  // kNetworkMaxChars characters: a longer one (no real sentence is) is
  // parsed without its labels, so that huge inputs cost no more than the
  // parser itself.
  static constexpr size_t kNetworkMaxChars = 4096;
  void Parse(const std::vector<TaggedWord>& sentence, std::vector<Dependency>* parse);

  // The same with the network's labels already computed (by a caller that
  // runs the network once over many sentences): one label per character of
  // the sentence's words end to end (see chars()), count of them. Labels of
  // another count are ignored, as are all when runs_network() is false (the
  // network given to the constructor names the labels; it does not run).
  void Parse(const std::vector<TaggedWord>& sentence, const uint8_t* char_labels, size_t count,
             std::vector<Dependency>* parse);

  // The tagger's tags of the last sentence parsed (indices into the model's
  // tags); empty when the model has no tagger.
  const std::vector<uint8_t>& own_tags() const { return tags_; }

  // The characters of the last sentence given, end to end, as the network reads them.
  const std::u32string& chars() const { return input_.chars; }

 private:
  void ParseInput(std::vector<Dependency>* parse);

  const ParserModel& model_;
  const LexicalNetwork* network_;
  NetworkLabelInfo network_labels_;
  NetworkOutput network_output_;
  std::vector<uint32_t> tag_hashes_;
  ParserInput input_;
  std::vector<uint8_t> tags_;
  std::vector<float> scores_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_TRANSITION_PARSER_H_
