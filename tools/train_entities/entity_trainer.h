// Training the entity layer: examples prepared once (the lexical network's
// first-layer states and labels, the segmenter's words, hashed features,
// gold tags), then the CRF's log-likelihood maximised by Adam with
// backpropagation through the BiGRU, starting from the network's own second
// layer. Deterministic: one thread per model, a fixed order of examples from
// a fixed seed, the baseline kernels (the same results on any x86-64).
#ifndef QUORL_TOOLS_TRAIN_ENTITIES_ENTITY_TRAINER_H_
#define QUORL_TOOLS_TRAIN_ENTITIES_ENTITY_TRAINER_H_

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/entities/entity_input.h"
#include "engine/entities/entity_model.h"
#include "engine/lexical/segmenter.h"
#include "engine/network/lexical_network.h"
#include "tools/entity_corpus/entity_corpus.h"

namespace quorl::entities {

struct Example {
  size_t n = 0;
  std::vector<float> first_states;  // n × kInputWidth
  std::vector<uint32_t> features;   // n × the model's templates
  std::vector<uint8_t> gold;        // a tag per character
  std::vector<uint8_t> word_gold;   // the same with each span cut to the words wholly inside it
  Piece piece;                      // the segmenter's words
  std::vector<Span> gold_spans;
};

// One example per sentence (a sentence longer than a piece is left out).
std::vector<Example> PrepareExamples(const std::vector<GoldSentence>& sentences,
                                     const LexicalNetwork& network, const Lexicon& lexicon,
                                     const ProperNouns* proper_nouns, uint32_t buckets,
                                     uint32_t templates);

struct TrainOptions {
  uint32_t buckets = 1u << 15;
  uint32_t templates = kFeatureTemplates;  // the first this many feature templates
  int epochs = 8;
  size_t batch = 8;
  float learning_rate = 1e-3f;
  float sparse_learning_rate = 1e-2f;
  uint64_t seed = 20260815;
  bool sparse = true;     // the hashed features
  bool tune_gru = true;   // train the BiGRU, not only what lies above it
  bool average = false;   // hand out the mean of the weights over every step so far
  float dropout = 0.0f;   // share of the BiGRU's inputs and outputs dropped in training
  // Share of the memorising features (the templates in dropped_templates, a
  // bit per template) left out of a character's score in training.
  float feature_dropout = 0.0f;
  uint32_t dropped_templates = kLexicalTemplates;
  bool network_emission = false;  // start the emission from the network's own (fc_4)
  bool masked = false;            // the CRF over word-edge paths only, against word_gold
};

// The layer initialised from the network's second BiGRU layer (model_dir's
// fc_2, fc_3, gru_2, gru_3) and a small seeded random emission. False with
// *error when a file is missing.
bool InitialModel(const std::string& network_dir, const TrainOptions& options, EntityModel* model,
                  std::string* error);

// Entity-swap copies of sentences: `copies` copies of each, in which every
// gold entity is, with probability p, replaced by the characters of another
// entity of its type drawn from `pool` (the context kept, the spans moved).
// The same seed gives the same copies.
std::vector<GoldSentence> SwapEntities(const std::vector<const GoldSentence*>& sentences,
                                       const std::vector<const GoldSentence*>& pool, int copies,
                                       double p, uint64_t seed);

// Self-training: gives each example the model's best tags (decoded as the
// recogniser does) as its gold, and returns those whose tags the model
// finds at least min_confidence likely (the path's probability).
std::vector<const Example*> PseudoLabel(const EntityModel& model, double min_confidence,
                                        std::vector<Example>* examples);

// The surface strings of the gold entities of some examples.
using NameSet = std::set<std::u32string>;
NameSet GoldNames(const std::vector<const Example*>& examples);

// Trains on the given examples; after each epoch calls
// after_epoch (when set) with the epoch number and the model so far (the
// averaged one when options.average), which is also what *model ends as.
void Train(const std::vector<const Example*>& train, const TrainOptions& options, EntityModel* model,
           const std::function<void(int, const EntityModel&)>& after_epoch);

// The layers' scores on the examples, averaged over the models (emissions
// and CRF weights alike), decoded as the recogniser does (word edges, words
// wholly inside spans). With seen given, *unseen counts only the gold and
// predicted entities whose strings are not in it.
Score Evaluate(const std::vector<const EntityModel*>& models, const std::vector<const Example*>& examples,
               const NameSet* seen = nullptr, Score* unseen = nullptr);

// The CRF's negative log-likelihood of one example and its gradient, added
// into *gradient (a model of the same shape). noise seeds the dropout masks
// when options.dropout is set; 0 drops nothing.
double LossAndGradient(const EntityModel& model, const Example& example, const TrainOptions& options,
                       EntityModel* gradient, uint64_t noise = 0);

}  // namespace quorl::entities

#endif  // QUORL_TOOLS_TRAIN_ENTITIES_ENTITY_TRAINER_H_
