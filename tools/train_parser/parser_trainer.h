// Trains the parser (and its tagger) on treebank sentences: a greedy
// arc-eager parser learnt with a dynamic oracle and an averaged perceptron.
#ifndef QUORL_TOOLS_TRAIN_PARSER_PARSER_TRAINER_H_
#define QUORL_TOOLS_TRAIN_PARSER_PARSER_TRAINER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/parser/arc_eager.h"
#include "engine/parser/parser_features.h"
#include "engine/parser/parser_model.h"
#include "tools/train_parser/treebank.h"

namespace quorl {

struct TrainingItem {
  const TreebankSentence* sentence;
  int group;  // items of one group (copies and views of a sentence) share a jackknife fold
  bool parser = true;  // false: the tagger alone learns from it
  bool tagger = true;  // false: the parser alone learns from it (its UPOS are not gold)
};

struct TrainerOptions {
  int iterations = 15;
  uint32_t seed = 20261229;
  int explore_from = 2;        // the first iteration that may follow its own mistakes
  double explore_rate = 0.9;   // how often it then does
  bool tagger = true;          // train the parser's own tagger (on UPOS)
  int tagger_iterations = 8;
  double min_weight = 0;       // smaller averaged weights are left out of the model
  int jackknife_folds = 10;    // the parser learns from tags of taggers that never saw the sentence
  bool tagger_only = false;    // train the tagger (and the jackknife) but not the transitions
  // The network's labels, when the sentences carry them (char_labels) and
  // the model is to use them.
  const NetworkLabelInfo* network = nullptr;
};

// The parser's view of a training sentence: words, jieba's tags and, when
// options ask for them, the network's labels.
void PrepareInput(const TreebankSentence& sentence, const TrainerOptions& options,
                  ParserInput* input);

// The model learnt from items, in the order given (the trainer shuffles
// them with its seed). Progress lines go to stderr when verbose. When
// own_tags is given and the model has a tagger, it receives each parser
// item's jackknifed tags (indices into the model's tags), which the
// parser learnt from.
ParserModelData TrainParser(const std::vector<TrainingItem>& items, const TrainerOptions& options,
                            bool verbose, std::vector<std::vector<uint8_t>>* own_tags = nullptr);

// Dynamic-oracle costs of every transition from state, for the gold tree
// (heads with the root as n, label ids); invalid transitions cost INT32_MAX.
void TransitionCosts(const ArcEagerState& state, const std::vector<int>& gold_heads,
                     const std::vector<int>& gold_labels, int label_count, int root_label,
                     std::vector<int>* costs);

}  // namespace quorl

#endif  // QUORL_TOOLS_TRAIN_PARSER_PARSER_TRAINER_H_
