// Training the graph parser's arc scorer: the cross-entropy of each word's
// gold head among all its candidate heads, and of its gold label under that
// head, minimised by Adam with backpropagation through the scorer's layers
// (the lexical network's states stay as they are). Deterministic: one
// thread, a fixed order of sentences from a fixed seed, and the baseline
// kernels, so that the same data give the same bytes on any x86-64.
#ifndef QUORL_TOOLS_TRAIN_PARSER_SCORER_TRAINER_H_
#define QUORL_TOOLS_TRAIN_PARSER_SCORER_TRAINER_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/parser/arc_scorer.h"
#include "engine/parser/parser_features.h"
#include "tools/train_parser/treebank.h"

namespace quorl {

// A sentence as the scorer trains on it.
struct ScorerExample {
  ParserInput input;           // words, the network's labels, the tags it will be given
  const TreebankSentence* sentence = nullptr;  // its states and gold tree
  std::vector<int> heads;      // gold heads, -1 for the root
  std::vector<int> labels;     // gold label ids
  std::vector<int> tags;       // gold tag ids for the side task, -1 where unknown; may be empty
};

struct ScorerOptions {
  ArcScorerShape shape;
  int epochs = 30;
  size_t batch_words = 400;   // words per update
  float learning_rate = 2e-3f;
  float beta2 = 0.9f;
  float decay_from = 0.5f;    // share of the epochs after which the rate falls linearly to 10%
  float input_dropout = 0.2f;
  float base_dropout = 0.3f;   // on the GRU's output
  float hidden_dropout = 0.3f;
  bool average = true;        // hand out the mean of the weights over the last epochs
  int average_epochs = 5;
  uint64_t seed = 20261230;
  // A side task while training: each word's UPOS predicted from the GRU's
  // output, its loss weighed by this (0: none). Its weights are not kept.
  float tag_weight = 0.0f;
  int tag_count = 0;
};

// Trains on the examples at the given indices (an index may repeat, to
// weigh a sentence); calls after_epoch (when set) with the epoch number, the
// epoch's mean loss per word and the model it would hand out at that point. *scorer's shape comes from
// options; its labels are label_count.
void TrainScorer(const std::vector<ScorerExample>& examples, const std::vector<size_t>& train,
                 const ScorerOptions& options, int label_count, int root_label, ArcScorer* scorer,
                 const std::function<void(int, double, const ArcScorer&)>& after_epoch);

// Gold-word attachment of the scorer's trees on the examples: heads right,
// heads and labels right, words.
struct AttachmentCounts {
  long words = 0, heads = 0, labelled = 0;
};
AttachmentCounts EvaluateScorer(const ArcScorer& scorer, const std::vector<ScorerExample>& examples,
                                const std::vector<size_t>& indices, int root_label);

// The loss of one example (the sum over its words) with its gradient added
// into *gradient (a scorer of the same shape); noise seeds the dropout
// masks, and dropout is off when both rates in options are 0.
double ScorerLoss(const ArcScorer& scorer, const ScorerExample& example, const ScorerOptions& options,
                  int root_label, uint64_t noise, ArcScorer* gradient);

// The tree the graph parser gives an example: heads and label ids.
void DecodeExample(const ArcScorer& scorer, const ScorerExample& example, int root_label,
                   std::vector<int>* heads, std::vector<int>* labels);

}  // namespace quorl

#endif  // QUORL_TOOLS_TRAIN_PARSER_SCORER_TRAINER_H_
