// The trained dependency parser as the library runs it: the words' features
// and the lexical network's view of them, the model's tagger, then the graph
// parser (arc scores over the network's states, the best projective tree)
// on sentences of up to kGraphMaxWords words, the transition parser on
// longer ones and wherever the network's states are missing.
#ifndef QUORL_ENGINE_PARSER_LEARNED_PARSER_H_
#define QUORL_ENGINE_PARSER_LEARNED_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/network/lexical_network.h"
#include "engine/parser/arc_scorer.h"
#include "engine/parser/eisner.h"
#include "engine/parser/parser_features.h"
#include "engine/parser/parser_model.h"
#include "engine/parser/transition_parser.h"
#include "engine/algorithms/sentence_view.h"

namespace quorl {

// What the network computed for one sentence's characters (chars()), count
// rows of each; states and first_states hold kNetworkStateWidth floats per
// row and may be null.
struct NetworkRows {
  const uint8_t* labels = nullptr;
  const float* states = nullptr;
  const float* first_states = nullptr;
  size_t count = 0;
};

// Holds working buffers, reused from sentence to sentence: one per thread.
// The model, and the network when given, must outlive it. A model that uses
// the network parses without it too, only less well.
class LearnedParser {
 public:
  explicit LearnedParser(const ParserModel& model, const LexicalNetwork* network = nullptr);

  // Whether the network runs for this model (it uses it and it was given).
  bool runs_network() const { return network_ != nullptr; }
  // What a caller that runs the network itself should ask of it.
  NetworkRequest network_request() const;

  // The network runs on sentences of up to kNetworkMaxChars characters: a
  // longer one (no real sentence is) is parsed without it, by transitions,
  // so that huge inputs cost no more than the transition parser itself.
  static constexpr size_t kNetworkMaxChars = 4096;
  // The graph parser's cubic decoding is kept to sentences this long.
  static constexpr int kGraphMaxWords = 256;
  // ParseMany scores about this many words together.
  static constexpr size_t kTogetherWords = 64;

  // One dependency per word of sentence into *parse: exactly one root
  // (head -1), every other head a word of the sentence, no cycle. Labels
  // point into the model. Runs the network first when runs_network().
  void Parse(const std::vector<TaggedWord>& sentence, std::vector<Dependency>* parse);

  // The same with the network's results already computed (by a caller that
  // runs it once over many sentences, with network_request()). Rows of
  // another count than chars() are ignored, as are all when runs_network()
  // is false.
  void Parse(const std::vector<TaggedWord>& sentence, const NetworkRows& rows,
             std::vector<Dependency>* parse);

  // Several sentences at once, each with its network results (rows[i] for
  // sentences[i], as the Parse above reads them) into (*parses)[i]: the
  // same trees as Parse gives each, the graph parser's products taken over
  // all of them together, which is what makes it fast. The accessors below
  // then say nothing of them.
  void ParseMany(const std::vector<const std::vector<TaggedWord>*>& sentences,
                 const std::vector<NetworkRows>& rows, std::vector<std::vector<Dependency>>* parses);

  // The tagger's tags of the last sentence parsed (indices into the model's
  // tags); empty when the model has no tagger.
  const std::vector<uint8_t>& own_tags() const { return tags_; }
  // The characters of the last sentence given, end to end, as the network reads them.
  const std::u32string& chars() const { return input_.chars; }
  // Whether the last sentence went through the graph parser.
  bool used_graph() const { return used_graph_; }
  // Replaces the model's transition bonus (ArcScorerShape), to measure others.
  void set_transition_bonus(float bonus) { bonus_ = bonus; }
  float transition_bonus() const { return bonus_; }
  // For an outside recomputation of the last graph parse (used_graph()): its
  // input rows and embedding rows, and its scores as decoding read them
  // (NormaliseArcScores, then the bonus on the transition parser's heads).
  const ArcActivations& graph_activations() const { return activations_; }
  // Those heads (-1 the root), when the bonus is above 0.
  const std::vector<Dependency>& transition_heads() const { return guide_; }

 private:
  // The parser's input and the tagger's tags for sentence; whether the
  // graph parser takes it, then with *rows the network's results it reads.
  bool Prepare(const std::vector<TaggedWord>& sentence, const NetworkRows& given,
               ParserInput* input, std::vector<uint8_t>* tags, NetworkRows* rows);
  // The tree from the scores in act (ScoreArcs's), which it normalises.
  void FinishGraph(const ParserInput& input, ArcActivations* act, std::vector<Dependency>* parse);

  const ParserModel& model_;
  const LexicalNetwork* network_;
  NetworkLabelInfo network_labels_;
  NetworkOutput network_output_;
  std::vector<uint32_t> tag_hashes_;
  ParserInput input_;
  std::vector<uint8_t> tags_;
  TransitionParser transitions_;
  ArcActivations activations_;
  // ParseMany's: one input, tag list and activations per sentence.
  std::vector<ParserInput> many_inputs_;
  std::vector<std::vector<uint8_t>> many_tags_;
  std::vector<ArcActivations> many_activations_;
  ArcBatchScratch batch_scratch_;
  EisnerTables tables_;
  std::vector<int> heads_;
  std::vector<float> label_features_, label_scores_;
  std::vector<Dependency> guide_;
  float bonus_ = 0.0f;
  bool used_graph_ = false;
};

// Arc scores turned into log-probabilities of each word's heads, in place
// (rows of n + 1 as ArcActivations::scores).
void NormaliseArcScores(size_t n, float* scores);

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_LEARNED_PARSER_H_
