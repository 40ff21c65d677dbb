/*
 * Scores every possible head of each word, and the labels of chosen arcs, with a small network
 * over per-character states and hashed word features. ScorerInput fills an ArcActivations with one
 * input row per word; ScoreArcs or ScoreArcsTogether then carries those rows through the optional
 * GRUs and hidden layer into separate dependent and head projections, and ScoresFromArcs combines
 * these into the score table. LabelFeatures and ScoreLabels work afterwards from the relation
 * projections left there. The weights live in ArcScorer, whose arrays are sized by Resize and
 * saved and loaded in the order of Arrays.
 */
#include "engine/parser/arc_scorer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/parser/feature_hash.h"

namespace quorl {
namespace {

// Bound every size before it is multiplied out.
constexpr uint32_t kMaxBuckets = 1u << 22;
constexpr uint32_t kMaxEmbedding = 256;
constexpr size_t kMaxSlots = 16;
constexpr uint32_t kMaxWidth = 4096;
constexpr uint32_t kMaxLabels = 250;
// Nine shape fields, the slot count among them, and the bits of the transition bonus.
constexpr size_t kHeaderWords = 10;

void PutU32(uint32_t v, std::string* out) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Does no bounds check: the caller must know that four bytes exist at this offset.
uint32_t GetU32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return v;
}

inline float Leaky(float x) { return x > 0.0f ? x : kLeak * x; }

uint64_t SlotValue(const ParserToken& token, uint8_t slot) {
  switch (slot) {
    case kSlotJieba: return token.jieba;
    case kSlotNetFirst: return token.net_first;
    case kSlotNetLast: return token.net_last;
    case kSlotOwnTag: return token.tag;
    case kSlotWord: return token.word;
    case kSlotShape: return token.shape;
    case kSlotFirstChar: return token.first;
    case kSlotLastChar: return token.last;
    case kSlotPrefix: return token.prefix;
    case kSlotSuffix: return token.suffix;
    case kSlotNetBounds: return token.net_bounds;
    default: return 0;
  }
}

// rows × width at rows' stride, then the activation in place.
void Layer(const network::KernelSet& k, size_t n, size_t in, size_t out, const float* x,
           const std::vector<float>& w, const std::vector<float>& b, std::vector<float>* y) {
  // Sizing comes before the early return, so an empty sentence ends up with an empty result and
  // not the rows of an earlier one.
  y->assign(n * out, 0.0f);
  if (n == 0) return;
  k.gemm(n, in, out, x, in, w.data(), out, b.data(), y->data(), out);
  for (float& v : *y) v = Leaky(v);
}

float Dot(const float* a, const float* b, size_t n) {
  float sum = 0.0f;
  for (size_t i = 0; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

// act->head_bias and act->scores from its arc projections, the products of
// every dependent with every head (the root last) as one matrix product.
void ScoresFromArcs(const ArcScorer& scorer, const network::KernelSet& kernels,
                    ArcActivations* act) {
  const size_t n = act->n, a = scorer.shape.arc;
  // The n + 1 heads are rounded up to a multiple of 16: 20 words need 21 columns and get 32, while
  // 15 words need exactly 16.
  const size_t columns = (n + 1 + 15) / 16 * 16;
  // The heads as columns, the root after the words, zeros past it.
  act->heads_by_column.assign(a * columns, 0.0f);
  for (size_t w = 0; w < n; ++w) {
    // Transposes: arc_head has one row per word, but as the right-hand matrix of the product each
    // head must be a column.
    for (size_t i = 0; i < a; ++i) act->heads_by_column[i * columns + w] = act->arc_head[w * a + i];
  }
  for (size_t i = 0; i < a; ++i) act->heads_by_column[i * columns + n] = scorer.root_arc[i];
  act->products.assign(n * columns, 0.0f);
  if (n > 0) {
    // arc_dep_u already holds the dependents multiplied by u_arc, so the entry at row d, column w
    // is the full bilinear term for head w of dependent d.
    kernels.gemm(n, a, columns, act->arc_dep_u.data(), a, act->heads_by_column.data(), columns,
                 nullptr, act->products.data(), columns);
  }
  act->head_bias.assign(n + 1, 0.0f);
  for (size_t w = 0; w < n; ++w) {
    act->head_bias[w] = Dot(scorer.v_arc.data(), act->arc_head.data() + w * a, a);
  }
  act->head_bias[n] = Dot(scorer.v_arc.data(), scorer.root_arc.data(), a);
  // The score table is packed to n + 1 columns, without the padding of the products, so the two
  // have different strides.
  act->scores.assign(n * (n + 1), 0.0f);
  for (size_t d = 0; d < n; ++d) {
    const float* products = act->products.data() + d * columns;
    float* row = act->scores.data() + d * (n + 1);
    for (size_t w = 0; w < n; ++w) {
      // A word cannot be its own head; minus infinity loses to any finite score.
      row[w] = w == d ? -std::numeric_limits<float>::infinity()
                      : products[w] + act->head_bias[w] +
                            scorer.distance[DistanceBucket(static_cast<int>(w), static_cast<int>(d))];
    }
    // The root has no real distance, so it takes the last bucket, the one DistanceBucket returns
    // for a negative head.
    row[n] = products[n] + act->head_bias[n] + scorer.distance[kDistanceBuckets - 1];
  }
}

// The two GRUs over sentences laid end to end, sentence k in rows
// [offsets[k], offsets[k + 1]), from
// their input projections (rows × 6g) to each row's kept gates (update,
// reset, candidate: rows × 6g, forward then reverse) and states (rows ×
// 2g). The sentences step side by side, longest first, so that those still
// running are the first rows of each step's products; one sentence alone
// takes the same steps, and the kernels give a row the same bits whatever
// rows surround it.
void RunGrus(const ArcScorer& scorer, const network::KernelSet& kernels,
             const std::vector<size_t>& offsets, const float* inputs, float* kept, float* states,
             ArcBatchScratch* scratch) {
  // offsets holds one entry more than there are sentences, so it must have at least one even when
  // there are none.
  const size_t g = scorer.shape.gru, count = offsets.size() - 1;
  auto length = [&](size_t k) { return offsets[k + 1] - offsets[k]; };
  std::vector<size_t>& order = scratch->order;
  order.resize(count);
  // Only indices are sorted. Rows stay where offsets puts them, so results land in the caller's
  // order. Lengths 3, 5, 2 give the order 1, 0, 2, with three sentences active in steps 0 and 1,
  // two in step 2, and one in steps 3 and 4.
  for (size_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return length(x) > length(y); });
  const size_t longest = count == 0 ? 0 : length(order[0]);
  scratch->state.resize(count * g);
  scratch->gates.resize(count * 2 * g);
  scratch->reset.resize(count * g);
  scratch->candidate.resize(count * g);
  float* state = scratch->state.data();
  for (int dir = 0; dir < 2; ++dir) {
    const float* w = dir == 0 ? scorer.gru_forward.data() : scorer.gru_reverse.data();
    // Each direction starts from a zero state; without this the reverse pass would begin with the
    // forward pass's final states.
    std::fill(scratch->state.begin(), scratch->state.end(), 0.0f);
    size_t active = count;
    for (size_t step = 0; step < longest; ++step) {
      while (active > 0 && length(order[active - 1]) <= step) --active;
      // Row k of the step: sentence order[k], at its position for this direction.
      auto row_of = [&](size_t k) {
        // The reverse pass starts at a sentence's last row: for rows 4 to 6, steps 0, 1, 2 visit
        // 6, 5, 4.
        return offsets[order[k]] + (dir == 0 ? step : length(order[k]) - 1 - step);
      };
      // The first 2g * g weights map the old state to both gates in one product. state is packed
      // by k, not by row, so the active sentences are its first rows.
      kernels.gemm(active, g, 2 * g, state, g, w, 2 * g, nullptr, scratch->gates.data(), 2 * g);
      for (size_t k = 0; k < active; ++k) {
        // Each row of 6g holds 3g for forward and then 3g for reverse, and the input projections
        // and the kept gates share this layout.
        const size_t at = row_of(k) * 6 * g + dir * 3 * g;
        kernels.gru_gates(g, inputs + at, scratch->gates.data() + k * 2 * g, state + k * g,
                          kept + at, scratch->reset.data() + k * g);
      }
      // The candidate product needs the reset-gated states of all active sentences, so it sits
      // between two loops: after the gates, and before gru_update replaces the states. Its weights
      // follow the gate block.
      kernels.gemm(active, g, g, scratch->reset.data(), g, w + 2 * g * g, g, nullptr,
                   scratch->candidate.data(), g);
      for (size_t k = 0; k < active; ++k) {
        const size_t row = row_of(k), at = row * 6 * g + dir * 3 * g;
        // Advances state for the next step and also writes the new state to this direction's half
        // of the row in states.
        kernels.gru_update(g, inputs + at, scratch->candidate.data() + k * g, kept + at,
                           state + k * g, states + row * 2 * g + dir * g);
      }
    }
  }
}

}  // namespace

// Each chosen layer adds two state widths, for a word's first and last character, or a single one
// with kSpanStates. ScorerInput lays its rows out by the same rule.
size_t ArcScorerShape::DenseWidth() const {
  size_t layer_count = ((layers & kLastLayer) ? 1 : 0) + ((layers & kFirstLayer) ? 1 : 0);
  return layer_count * ((layers & kSpanStates) ? 1 : 2) * kNetworkStateWidth;
}

// ParseArcScorer relies on this before it computes any size, so each factor of a weight array has
// to be bounded here.
bool ArcScorerShape::Valid() const {
  auto width = [](uint32_t w) { return w > 0 && w <= kMaxWidth && w % 16 == 0; };
  // Unknown flag bits are refused, not ignored.
  if ((layers & ~(kLastLayer | kFirstLayer | kSpanStates)) != 0) return false;
  if ((gru != 0 && !width(gru)) || (hidden != 0 && !width(hidden))) return false;
  // With neither GRUs nor a hidden layer the input rows feed the projections directly, so the
  // input width must then meet the multiple-of-16 rule itself.
  if (gru == 0 && hidden == 0 && InputWidth() % 16 != 0) return false;
  if (buckets == 0 || buckets > kMaxBuckets || embedding > kMaxEmbedding) return false;
  if (slots.size() > kMaxSlots || (!slots.empty() && embedding == 0)) return false;
  for (uint8_t s : slots) {
    if (s >= kSlotKinds) return false;
  }
  if (InputWidth() == 0) return false;
  // NaN would pass both range comparisons, as each is false for it, so finiteness is tested
  // separately.
  if (!std::isfinite(transition_bonus) || transition_bonus < 0.0f || transition_bonus > 100.0f) {
    return false;
  }
  return width(arc) && width(rel) && labels > 0 && labels <= kMaxLabels;
}


// base is filled only when ScoreArcs applies dropout to the GRU states; otherwise the undropped
// states, or the input when there are no GRUs, are used. The pointer goes stale once the vector
// behind it is resized.
const float* BaseRows(const ArcScorer& scorer, const ArcActivations& act) {
  if (!act.base.empty()) return act.base.data();
  return scorer.shape.gru > 0 ? act.gru_states.data() : act.input.data();
}

// The rows that all four projections read. ScoreArcsTogether clears the hidden rows and GRU states
// it would point to, so with either in the shape this is meaningful only after ScoreArcs.
const float* Representation(const ArcScorer& scorer, const ArcActivations& act) {
  return scorer.shape.hidden > 0 ? act.hidden.data() : BaseRows(scorer, act);
}

// Discards any earlier weights and sets all to zero. A part switched off by a zero width gets
// empty arrays, which then take no space in the saved form. Each GRU matrix is a g by 2g gate
// block followed by a g by g candidate block, the split RunGrus expects. The label weights have 3r
// rows, one for each value LabelFeatures writes.
void ArcScorer::Resize(const ArcScorerShape& new_shape) {
  shape = new_shape;
  const size_t in = shape.InputWidth(), g = shape.gru, h = shape.hidden, a = shape.arc,
               r = shape.rel, base = shape.BaseWidth();
  const size_t ls = shape.LabelStride();
  embeddings.assign(size_t{shape.buckets} * shape.embedding, 0.0f);
  w_gru.assign(in * 6 * g, 0.0f);
  b_gru.assign(6 * g, 0.0f);
  gru_forward.assign(3 * g * g, 0.0f);
  gru_reverse.assign(3 * g * g, 0.0f);
  w_hidden.assign(base * h, 0.0f);
  b_hidden.assign(h, 0.0f);
  const size_t rep = shape.RepWidth();
  w_arc_dep.assign(rep * a, 0.0f);
  b_arc_dep.assign(a, 0.0f);
  w_arc_head.assign(rep * a, 0.0f);
  b_arc_head.assign(a, 0.0f);
  w_rel_dep.assign(rep * r, 0.0f);
  b_rel_dep.assign(r, 0.0f);
  w_rel_head.assign(rep * r, 0.0f);
  b_rel_head.assign(r, 0.0f);
  u_arc.assign(a * a, 0.0f);
  v_arc.assign(a, 0.0f);
  distance.assign(kDistanceBuckets, 0.0f);
  root_arc.assign(a, 0.0f);
  root_rel.assign(r, 0.0f);
  w_label.assign(3 * r * ls, 0.0f);
  b_label.assign(ls, 0.0f);
}

// This order is the order of the saved weights, so moving an entry makes existing files load into
// the wrong arrays. An array added here must also be sized in Resize and counted in
// ParseArcScorer.
std::vector<std::vector<float>*> ArcScorer::Arrays() {
  return {&embeddings, &w_gru,     &b_gru,      &gru_forward, &gru_reverse, &w_hidden,
          &b_hidden,   &w_arc_dep, &b_arc_dep,  &w_arc_head,  &b_arc_head,  &w_rel_dep,
          &b_rel_dep,  &w_rel_head, &b_rel_head, &u_arc,      &v_arc,       &distance,
          &root_arc,   &root_rel,  &w_label,    &b_label};
}

std::string SerializeArcScorer(const ArcScorer& scorer) {
  const ArcScorerShape& s = scorer.shape;
  std::string out;
  PutU32(s.layers, &out);
  PutU32(s.buckets, &out);
  PutU32(s.embedding, &out);
  PutU32(static_cast<uint32_t>(s.slots.size()), &out);
  PutU32(s.gru, &out);
  PutU32(s.hidden, &out);
  PutU32(s.arc, &out);
  PutU32(s.rel, &out);
  PutU32(s.labels, &out);
  uint32_t bonus;
  std::memcpy(&bonus, &s.transition_bonus, 4);
  PutU32(bonus, &out);
  for (uint8_t slot : s.slots) out.push_back(static_cast<char>(slot));
  // Zero bytes bring the slots up to a multiple of four: 5 slots get 3 and 8 get none.
  out.append((4 - s.slots.size() % 4) % 4, '\0');
  // The cast is there because Arrays is not const; the weights are only read.
  for (const std::vector<float>* array : const_cast<ArcScorer&>(scorer).Arrays()) {
    for (float v : *array) {
      uint32_t bits;
      std::memcpy(&bits, &v, 4);
      PutU32(bits, &out);
    }
  }
  return out;
}

Status ParseArcScorer(std::string_view bytes, ArcScorer* scorer, std::string* why) {
  // Every refusal goes through here, so a failed load leaves a default scorer and not the one the
  // caller had before.
  auto fail = [&](const char* what) {
    *why = what;
    *scorer = ArcScorer();
    return Status::kPassUnavailable;
  };
  if (bytes.size() < kHeaderWords * 4) return fail("truncated scorer header");
  ArcScorerShape shape;
  shape.layers = GetU32(bytes, 0);
  shape.buckets = GetU32(bytes, 4);
  shape.embedding = GetU32(bytes, 8);
  const uint32_t slot_count = GetU32(bytes, 12);
  shape.gru = GetU32(bytes, 16);
  shape.hidden = GetU32(bytes, 20);
  shape.arc = GetU32(bytes, 24);
  shape.rel = GetU32(bytes, 28);
  shape.labels = GetU32(bytes, 32);
  const uint32_t bonus = GetU32(bytes, 36);
  std::memcpy(&shape.transition_bonus, &bonus, 4);
  // Checked before the count is used to find the end of the slots or to loop over them.
  if (slot_count > kMaxSlots) return fail("malformed scorer shape");
  // Rounds up past the padding: 5 slots occupy 8 bytes, so the weights start at byte 48.
  const size_t slots_end = kHeaderWords * 4 + (slot_count + 3) / 4 * 4;
  if (bytes.size() < slots_end) return fail("truncated scorer header");
  for (uint32_t i = 0; i < slot_count; ++i) {
    shape.slots.push_back(static_cast<uint8_t>(bytes[kHeaderWords * 4 + i]));
  }
  if (!shape.Valid()) return fail("malformed scorer shape");
  // The sizes follow from the checked shape; the length must match before
  // anything is allocated for them.
  ArcScorer sized;
  uint64_t floats = 0;
  {
    const uint64_t in = shape.InputWidth(), g = shape.gru, h = shape.hidden, a = shape.arc,
                   r = shape.rel, base = shape.BaseWidth(), rep = shape.RepWidth();
    const uint64_t ls = shape.LabelStride();
    // Must add up to what Resize allocates, term by term. The factors of 2 cover the dependent and
    // head projections, and 6 * g * g covers both GRU directions. The sum is in 64 bits, so
    // products of the bounded sizes do not wrap on a 32-bit host.
    floats = uint64_t{shape.buckets} * shape.embedding + in * 6 * g + 6 * g + 6 * g * g +
             base * h + h + 2 * (rep * a + a) + 2 * (rep * r + r) + a * a + a +
             kDistanceBuckets + a + r + 3 * r * ls + ls;
  }
  // The subtraction cannot wrap, as the length was checked against slots_end above. Both missing
  // and trailing bytes are refused.
  if (bytes.size() - slots_end != floats * 4) return fail("scorer weights of the wrong size");
  sized.Resize(shape);
  size_t at = slots_end;
  for (std::vector<float>* array : sized.Arrays()) {
    for (float& v : *array) {
      const uint32_t bits = GetU32(bytes, at);
      at += 4;
      std::memcpy(&v, &bits, 4);
      if (!std::isfinite(v)) return fail("a scorer weight is not finite");
    }
  }
  // The padded label columns stay zero, so that no label past the real ones can win.
  for (size_t row = 0; row < 3 * size_t{shape.rel}; ++row) {
    for (size_t l = shape.labels; l < shape.LabelStride(); ++l) {
      if (sized.w_label[row * shape.LabelStride() + l] != 0.0f) return fail("padded label weights");
    }
  }
  *scorer = std::move(sized);
  return Status::kOk;
}

// Separate buckets for heads before and after the dependent. Distances up to 4 have their own,
// then 5 to 6, 7 to 10 and beyond share one each. Head 3 of dependent 9 has delta -6 and gets 5;
// head 9 of dependent 3 gets 8 + 5 = 13.
size_t DistanceBucket(int head, int dependent) {
  if (head < 0) return kDistanceBuckets - 1;
  const int delta = head - dependent;
  const int d = delta < 0 ? -delta : delta;
  const size_t b = d <= 4 ? static_cast<size_t>(d) : d <= 6 ? 5 : d <= 10 ? 6 : 7;
  return (delta < 0 ? 0 : 8) + b;
}

// Must run before either scoring function. The states are indexed by character and the output rows
// by word; char_begins needs one entry more than there are tokens, since word w covers the
// characters from its own entry up to the next.
void ScorerInput(const ArcScorer& scorer, const ParserInput& input, const float* states,
                 const float* first_states, ArcActivations* act) {
  const ArcScorerShape& shape = scorer.shape;
  const size_t n = input.tokens.size();
  const size_t width = shape.InputWidth();
  const size_t slots = shape.slots.size();
  act->n = n;
  act->input.assign(n * width, 0.0f);
  act->rows.assign(n * slots, 0);
  const float* layers[2] = {(shape.layers & kLastLayer) ? states : nullptr,
                            (shape.layers & kFirstLayer) ? first_states : nullptr};
  for (size_t w = 0; w < n; ++w) {
    float* row = act->input.data() + w * width;
    const size_t first = input.char_begins[w];
    const size_t end = input.char_begins[w + 1];
    size_t at = 0;
    const bool span = (shape.layers & kSpanStates) != 0;
    constexpr size_t kHalf = kNetworkStateWidth / 2;
    for (int l = 0; l < 2; ++l) {
      // A layer outside the shape takes no room in the row. One that is in the shape but has no
      // states, or a word without characters, keeps its room and stays zero, so later columns do
      // not shift.
      if (!(shape.layers & (l == 0 ? kLastLayer : kFirstLayer))) continue;
      if (layers[l] != nullptr && first < end) {
        const float* at_first = layers[l] + first * kNetworkStateWidth;
        const float* at_last = layers[l] + (end - 1) * kNetworkStateWidth;
        if (span) {
          // Joins the first half of the last character's state to the second half of the first
          // character's, so a word takes one state width and not two.
          std::memcpy(row + at, at_last, kHalf * 4);
          std::memcpy(row + at + kHalf, at_first + kHalf, kHalf * 4);
        } else {
          std::memcpy(row + at, at_first, kNetworkStateWidth * 4);
          std::memcpy(row + at + kNetworkStateWidth, at_last, kNetworkStateWidth * 4);
        }
      }
      at += (span ? 1 : 2) * kNetworkStateWidth;
    }
    for (size_t s = 0; s < slots; ++s) {
      const uint8_t slot = shape.slots[s];
      // The slot number enters the hash, so equal values in different slots are not tied to the
      // same row. Different values may still share a bucket. The modulo needs a nonzero bucket
      // count, which Valid requires.
      const uint32_t r = static_cast<uint32_t>(
          HashMix(slot + 0x5107ull, SlotValue(input.tokens[w], slot)) % shape.buckets);
      // Records which embedding row was used, since the copy in the input no longer tells.
      act->rows[w * slots + s] = r;
      std::memcpy(row + at, scorer.embeddings.data() + size_t{r} * shape.embedding,
                  shape.embedding * 4);
      at += shape.embedding;
    }
  }
}

// Runs one sentence and keeps its intermediate results in act. Each dropout mask is a multiplier
// per element, and null leaves that stage alone. The input mask is applied in place, so scoring
// again with it needs a fresh ScorerInput.
void ScoreArcs(const ArcScorer& scorer, const network::KernelSet& kernels,
               const ScorerDropout& dropout, ArcActivations* act) {
  const ArcScorerShape& shape = scorer.shape;
  const size_t n = act->n, in = shape.InputWidth(), g = shape.gru, h = shape.hidden,
               a = shape.arc, r = shape.rel, base_width = shape.BaseWidth(),
               rep_width = shape.RepWidth();
  if (dropout.input != nullptr) {
    for (size_t i = 0; i < n * in; ++i) act->input[i] *= dropout.input[i];
  }
  // BaseRows chooses by whether base is empty, so rows from an earlier call would be picked up in
  // place of the new states.
  act->base.clear();
  if (g > 0) {
    act->gru_inputs.assign(n * 6 * g, 0.0f);
    act->gru_gates.assign(n * 6 * g, 0.0f);
    act->gru_states.assign(n * 2 * g, 0.0f);
    if (n > 0) {
      kernels.gemm(n, in, 6 * g, act->input.data(), in, scorer.w_gru.data(), 6 * g,
                   scorer.b_gru.data(), act->gru_inputs.data(), 6 * g);
    }
    ArcBatchScratch scratch;
    RunGrus(scorer, kernels, {0, n}, act->gru_inputs.data(), act->gru_gates.data(),
            act->gru_states.data(), &scratch);
    if (dropout.base != nullptr) {
      // The dropped rows go to a separate array, leaving gru_states as the GRUs produced them.
      // Without GRUs this mask is not consulted.
      act->base.resize(n * base_width);
      for (size_t i = 0; i < n * base_width; ++i) act->base[i] = act->gru_states[i] * dropout.base[i];
    }
  }
  const float* base = BaseRows(scorer, *act);
  if (h > 0) {
    Layer(kernels, n, base_width, h, base, scorer.w_hidden, scorer.b_hidden, &act->hidden);
    if (dropout.hidden != nullptr) {
      for (size_t i = 0; i < n * h; ++i) act->hidden[i] *= dropout.hidden[i];
    }
  } else {
    act->hidden.clear();
  }
  // Taken only after the hidden layer and its dropout are done, because Layer may reallocate the
  // vector it points into.
  const float* hidden = Representation(scorer, *act);
  Layer(kernels, n, rep_width, a, hidden, scorer.w_arc_dep, scorer.b_arc_dep, &act->arc_dep);
  Layer(kernels, n, rep_width, a, hidden, scorer.w_arc_head, scorer.b_arc_head, &act->arc_head);
  Layer(kernels, n, rep_width, r, hidden, scorer.w_rel_dep, scorer.b_rel_dep, &act->rel_dep);
  Layer(kernels, n, rep_width, r, hidden, scorer.w_rel_head, scorer.b_rel_head, &act->rel_head);
  act->arc_dep_u.assign(n * a, 0.0f);
  if (n > 0) {
    kernels.gemm(n, a, a, act->arc_dep.data(), a, scorer.u_arc.data(), a, nullptr,
                 act->arc_dep_u.data(), a);
  }
  ScoresFromArcs(scorer, kernels, act);
}

// Runs many sentences through shared matrix products, without dropout. Each entry of acts must
// already have its n and input from ScorerInput. The scratch buffers are overwritten on every
// call, so one scratch cannot serve two calls at once.
void ScoreArcsTogether(const ArcScorer& scorer, const network::KernelSet& kernels,
                       const std::vector<ArcActivations*>& acts, ArcBatchScratch* scratch) {
  const ArcScorerShape& shape = scorer.shape;
  const size_t in = shape.InputWidth(), g = shape.gru, h = shape.hidden, a = shape.arc,
               r = shape.rel, base_width = shape.BaseWidth(), rep_width = shape.RepWidth();
  const size_t count = acts.size();
  std::vector<size_t>& offsets = scratch->offsets;
  offsets.assign(count + 1, 0);
  // Running totals of the lengths: 2, 0, 3 give 0, 2, 2, 5, so an empty sentence owns an empty
  // range.
  for (size_t i = 0; i < count; ++i) offsets[i + 1] = offsets[i] + acts[i]->n;
  const size_t total = offsets[count];
  if (total == 0) {
    // With no words at all there is nothing to stack, yet each act still needs its results set,
    // such as the root's entry in head_bias.
    for (ArcActivations* act : acts) ScoreArcs(scorer, kernels, ScorerDropout(), act);
    return;
  }
  scratch->input.resize(total * in);
  for (size_t i = 0; i < count; ++i) {
    // An empty sentence's input may be no buffer at all, which memcpy may not be given.
    if (acts[i]->n == 0) continue;
    std::memcpy(scratch->input.data() + offsets[i] * in, acts[i]->input.data(),
                acts[i]->n * in * sizeof(float));
  }
  const float* base = scratch->input.data();
  if (g > 0) {
    scratch->gru_inputs.resize(total * 6 * g);
    scratch->gru_states.resize(total * 2 * g);
    kernels.gemm(total, in, 6 * g, scratch->input.data(), in, scorer.w_gru.data(), 6 * g,
                 scorer.b_gru.data(), scratch->gru_inputs.data(), 6 * g);
    scratch->gru_gates.resize(total * 6 * g);
    RunGrus(scorer, kernels, offsets, scratch->gru_inputs.data(), scratch->gru_gates.data(),
            scratch->gru_states.data(), scratch);
    base = scratch->gru_states.data();
  }
  const float* rep = base;
  if (h > 0) {
    Layer(kernels, total, base_width, h, base, scorer.w_hidden, scorer.b_hidden, &scratch->hidden);
    rep = scratch->hidden.data();
  }
  Layer(kernels, total, rep_width, a, rep, scorer.w_arc_dep, scorer.b_arc_dep, &scratch->arc_dep);
  Layer(kernels, total, rep_width, a, rep, scorer.w_arc_head, scorer.b_arc_head, &scratch->arc_head);
  Layer(kernels, total, rep_width, r, rep, scorer.w_rel_dep, scorer.b_rel_dep, &scratch->rel_dep);
  Layer(kernels, total, rep_width, r, rep, scorer.w_rel_head, scorer.b_rel_head, &scratch->rel_head);
  scratch->arc_dep_u.resize(total * a);
  kernels.gemm(total, a, a, scratch->arc_dep.data(), a, scorer.u_arc.data(), a, nullptr,
               scratch->arc_dep_u.data(), a);
  // Copies one sentence's rows out of the stacked result, so act keeps nothing that points into
  // the scratch.
  auto slice = [&](const std::vector<float>& all, size_t width, size_t i, std::vector<float>* out) {
    out->assign(all.begin() + static_cast<ptrdiff_t>(offsets[i] * width),
                all.begin() + static_cast<ptrdiff_t>(offsets[i + 1] * width));
  };
  for (size_t i = 0; i < count; ++i) {
    ArcActivations* act = acts[i];
    // These are not copied back, and clearing them keeps results of an earlier ScoreArcs from
    // passing for this sentence's. What is sliced below is what ScoresFromArcs and LabelFeatures
    // read.
    act->gru_inputs.clear();
    act->gru_gates.clear();
    act->gru_states.clear();
    act->base.clear();
    act->hidden.clear();
    act->arc_dep.clear();
    slice(scratch->arc_head, a, i, &act->arc_head);
    slice(scratch->rel_dep, r, i, &act->rel_dep);
    slice(scratch->rel_head, r, i, &act->rel_head);
    slice(scratch->arc_dep_u, a, i, &act->arc_dep_u);
    ScoresFromArcs(scorer, kernels, act);
  }
}

// Writes 3r floats: the dependent, the head, and their elementwise product. Dependent (1, 2) with
// head (3, 4) gives 1, 2, 3, 4, 3, 8. The root is any negative h here, whereas in the score table
// it is column n.
void LabelFeatures(const ArcScorer& scorer, const ArcActivations& act, int d, int h, float* out) {
  const size_t r = scorer.shape.rel;
  const float* dep = act.rel_dep.data() + static_cast<size_t>(d) * r;
  const float* head = h < 0 ? scorer.root_rel.data() : act.rel_head.data() + static_cast<size_t>(h) * r;
  for (size_t i = 0; i < r; ++i) {
    out[i] = dep[i];
    out[r + i] = head[i];
    out[2 * r + i] = dep[i] * head[i];
  }
}

// features are the 3r values from LabelFeatures. out needs room for LabelStride floats, which can
// be more than the number of labels, because the padded columns are computed too.
void ScoreLabels(const ArcScorer& scorer, const float* features, float* out) {
  const size_t ls = scorer.shape.LabelStride();
  const size_t rows = 3 * size_t{scorer.shape.rel};
  std::memcpy(out, scorer.b_label.data(), ls * 4);
  for (size_t i = 0; i < rows; ++i) {
    const float f = features[i];
    const float* w = scorer.w_label.data() + i * ls;
    // Adds one weight row at a time, scaled by its feature, so memory is read in storage order.
    for (size_t l = 0; l < ls; ++l) out[l] += f * w[l];
  }
}

}  // namespace quorl
