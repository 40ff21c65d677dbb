// The graph parser's scorer: each word read as the lexical network's states
// at its first and last characters plus hashed embeddings of its attributes,
// a bidirectional GRU over the words and a shared layer (either may be left
// out), then biaffine scores for every head of every word and a label
// classifier for the head chosen. Its parameters travel in the parser
// model's file (models/README.md).
#ifndef QUORL_ENGINE_PARSER_ARC_SCORER_H_
#define QUORL_ENGINE_PARSER_ARC_SCORER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/status.h"
#include "engine/network/kernels.h"
#include "engine/parser/parser_features.h"

namespace quorl {

// The word attributes an embedding slot can read (ParserToken's fields).
enum WordSlot : uint8_t {
  kSlotJieba = 0,
  kSlotNetFirst,
  kSlotNetLast,
  kSlotOwnTag,
  kSlotWord,
  kSlotShape,
  kSlotFirstChar,
  kSlotLastChar,
  kSlotPrefix,
  kSlotSuffix,
  kSlotNetBounds,
  kSlotKinds,
};

// Network layers the scorer reads, as bits; with kSpanStates, of each layer
// only the forward state at a word's last character and the reverse state
// at its first (what the layer read up to the word's end, and back to its
// start), else both directions at both ends.
inline constexpr uint32_t kLastLayer = 1;
inline constexpr uint32_t kFirstLayer = 2;
inline constexpr uint32_t kSpanStates = 4;
// Floats of one layer's state per character.
inline constexpr size_t kNetworkStateWidth = 256;
// Arc distance buckets: eight each way, and one for the root.
inline constexpr size_t kDistanceBuckets = 17;

struct ArcScorerShape {
  uint32_t layers = kLastLayer;
  uint32_t buckets = 1u << 14;  // rows of the embedding table
  uint32_t embedding = 32;      // floats per slot
  std::vector<uint8_t> slots;   // WordSlot values
  uint32_t gru = 0;             // GRU state per direction; 0: no GRU
  uint32_t hidden = 256;        // 0: no shared layer
  uint32_t arc = 192;           // every width is a multiple of 16
  uint32_t rel = 64;
  uint32_t labels = 0;          // the parser's labels
  // Added to the log-probability of the head the transition parser chose
  // for each word, before decoding; 0: the transition parser does not run.
  float transition_bonus = 0.0f;

  size_t DenseWidth() const;
  size_t InputWidth() const { return DenseWidth() + slots.size() * embedding; }
  // What the GRU hands on (or the input, without one), and what the arc and
  // label layers read (the shared layer's output, or that).
  size_t BaseWidth() const { return gru > 0 ? 2 * size_t{gru} : InputWidth(); }
  size_t RepWidth() const { return hidden > 0 ? hidden : BaseWidth(); }
  size_t LabelStride() const { return (labels + 15) / 16 * 16; }
  // Whether the widths fit the rules above and the file's bounds.
  bool Valid() const;
};

struct ArcScorer {
  ArcScorerShape shape;
  std::vector<float> embeddings;              // buckets × embedding
  std::vector<float> w_gru, b_gru;            // input × 6 gru: forward then reverse
                                              // update, reset, candidate inputs
  std::vector<float> gru_forward, gru_reverse;  // [gru × 2 gru] gates, [gru × gru] candidate
  std::vector<float> w_hidden, b_hidden;      // base × hidden
  std::vector<float> w_arc_dep, b_arc_dep;    // rep × arc
  std::vector<float> w_arc_head, b_arc_head;  // rep × arc
  std::vector<float> w_rel_dep, b_rel_dep;    // rep × rel
  std::vector<float> w_rel_head, b_rel_head;  // rep × rel
  std::vector<float> u_arc;                   // arc × arc
  std::vector<float> v_arc;                   // arc: a head's own score
  std::vector<float> distance;                // kDistanceBuckets
  std::vector<float> root_arc;                // arc: the root as a head
  std::vector<float> root_rel;                // rel
  std::vector<float> w_label, b_label;        // 3 rel × label stride

  // Every array at its size for shape, all zero.
  void Resize(const ArcScorerShape& new_shape);
  // The arrays in file order (the trainer walks them alike).
  std::vector<std::vector<float>*> Arrays();
};

// The scorer's bytes in the parser model's file.
std::string SerializeArcScorer(const ArcScorer& scorer);
// Reads them back. kPassUnavailable on any fault (a size, a width, a value
// that is not finite), with *why a short phrase; *scorer is then empty.
Status ParseArcScorer(std::string_view bytes, ArcScorer* scorer, std::string* why);

// The distance bucket of an arc from head to dependent (head -1: the root).
size_t DistanceBucket(int head, int dependent);

// One sentence through the scorer, and what the trainer needs of it.
struct ArcActivations {
  size_t n = 0;
  std::vector<float> input;     // n × input width
  std::vector<uint32_t> rows;   // n × slots: embedding rows
  std::vector<float> gru_inputs;  // n × 6 gru: the GRUs' input projections
  std::vector<float> gru_gates;   // n × 6 gru: each direction's update, reset, candidate
  std::vector<float> gru_states;  // n × 2 gru: forward, reverse
  std::vector<float> base;        // n × base width, after dropout (empty: the
                                  // input, or gru_states when nothing dropped)
  std::vector<float> hidden;    // n × hidden, after the activation and dropout
  std::vector<float> arc_dep, arc_head;  // n × arc
  std::vector<float> rel_dep, rel_head;  // n × rel
  std::vector<float> arc_dep_u;  // n × arc: arc_dep · u_arc
  std::vector<float> head_bias;  // n + 1: v_arc · each head, the root last
  std::vector<float> heads_by_column;  // arc × columns: arc_head transposed, the root last
  std::vector<float> products;   // n × columns: arc_dep_u times those
  std::vector<float> scores;     // n × (n + 1): [dependent][head], the root last
};

// Dropout masks for training, one factor per float (null: none).
struct ScorerDropout {
  const float* input = nullptr;   // n × input width
  const float* base = nullptr;    // n × base width, when there is a GRU
  const float* hidden = nullptr;  // n × hidden
};

// The rows the arc and label layers read (n × RepWidth()).
const float* Representation(const ArcScorer& scorer, const ArcActivations& act);
// The rows the shared layer reads (n × BaseWidth()).
const float* BaseRows(const ArcScorer& scorer, const ArcActivations& act);

// Fills act->input and act->rows for the sentence: states (and
// first_states when the shape reads the first layer) hold
// kNetworkStateWidth floats per character of input.chars.
void ScorerInput(const ArcScorer& scorer, const ParserInput& input, const float* states,
                 const float* first_states, ArcActivations* act);

// Computes everything after the input: act->scores[d·(n+1)+h] is the score
// of head h for word d (h = n the root; h = d scores -inf).
void ScoreArcs(const ArcScorer& scorer, const network::KernelSet& kernels,
               const ScorerDropout& dropout, ArcActivations* act);

// Working memory of ScoreArcsTogether, reused from call to call.
struct ArcBatchScratch {
  std::vector<size_t> offsets, order;
  std::vector<float> input, gru_inputs, gru_gates, gru_states, hidden;
  std::vector<float> state, gates, reset, candidate;
  std::vector<float> arc_dep, arc_head, rel_dep, rel_head, arc_dep_u;
};

// ScoreArcs without dropout over several sentences at once (each act's
// input filled by ScorerInput): every product is taken over the rows of all
// of them and the GRUs step through them side by side, so the cost of a
// product is shared, yet each sentence's scores and label projections come
// out with the bits ScoreArcs gives it alone (the kernels compute a row
// alike whatever rows surround it). What training alone reads of an act
// (its GRU and shared-layer rows, arc_dep) is left empty.
void ScoreArcsTogether(const ArcScorer& scorer, const network::KernelSet& kernels,
                       const std::vector<ArcActivations*>& acts, ArcBatchScratch* scratch);

// The label features of word d under head h (-1 the root): 3 rel floats.
void LabelFeatures(const ArcScorer& scorer, const ArcActivations& act, int d, int h, float* out);
// Label scores (label stride floats; those past the labels are 0) from features.
void ScoreLabels(const ArcScorer& scorer, const float* features, float* out);

// Leaky rectifier slope below zero.
inline constexpr float kLeak = 0.1f;

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_ARC_SCORER_H_
