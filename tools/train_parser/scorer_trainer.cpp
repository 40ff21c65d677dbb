/*
 * Trains the arc scorer with a hand-written backward pass and decodes trees from it. TrainScorer
 * draws the first weights, then for each batch takes fresh transposes of them, lets
 * LossAndGradient add up every sentence's gradient, and applies one Adam step. The gradient, both
 * moments and the running sum of weights have the model's own shape, so their arrays are walked in
 * parallel by index. LossAndGradient runs the forward pass with dropout and goes back through the
 * layers in reverse, which needs transposes taken from the very weights it scores with.
 * DecodeExample and EvaluateScorer run the same forward pass without dropout.
 */
#include "tools/train_parser/scorer_trainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/parser/eisner.h"
#include "engine/parser/learned_parser.h"
#include "tools/split_mix.h"

namespace quorl {
namespace {

const network::KernelSet& Kernels() { return network::BaselineKernels(); }

// out (cols × rows) = a (rows × cols, row stride lda) transposed.
void Transpose(const float* a, size_t rows, size_t cols, size_t lda, float* out) {
  // Element (r, c) lands at c * rows + r: in a 2 × 3 matrix, row 1, column 2 goes to out[5].
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < cols; ++c) out[c * rows + r] = a[r * lda + c];
  }
}

// The slope is read from the activation's output, not its input: a positive kLeak keeps the sign,
// so the output alone tells which side it was on. Exactly 0 takes the leaky side.
inline float LeakySlope(float y) { return y > 0.0f ? 1.0f : kLeak; }

// Stretches a draw between 0 and 1 over -limit to limit: 0.75 with limit 0.3 gives 0.15.
void Fill(Rng& rng, double limit, std::vector<float>* v) {
  for (float& x : *v) x = static_cast<float>((rng.Uniform() * 2 - 1) * limit);
}

// Glorot's uniform limit for a fan_in × fan_out matrix.
double Glorot(size_t fan_in, size_t fan_out) { return std::sqrt(6.0 / double(fan_in + fan_out)); }

// All draws come from one generator in this order, so adding, moving or resizing a Fill changes
// every later weight for the same seed. Arrays not drawn here, such as the biases and u_arc, keep
// what Resize gives them.
void InitialScorer(const ArcScorerShape& shape, uint64_t seed, ArcScorer* s) {
  s->Resize(shape);
  Rng rng(seed);
  const size_t in = shape.InputWidth(), g = shape.gru, h = shape.hidden, a = shape.arc,
               r = shape.rel, base = shape.BaseWidth(), rep = shape.RepWidth();
  Fill(rng, 0.3, &s->embeddings);
  Fill(rng, Glorot(in, 3 * g), &s->w_gru);
  Fill(rng, Glorot(g, 3 * g), &s->gru_forward);
  Fill(rng, Glorot(g, 3 * g), &s->gru_reverse);
  Fill(rng, Glorot(base, h), &s->w_hidden);
  Fill(rng, Glorot(rep, a), &s->w_arc_dep);
  Fill(rng, Glorot(rep, a), &s->w_arc_head);
  Fill(rng, Glorot(rep, r), &s->w_rel_dep);
  Fill(rng, Glorot(rep, r), &s->w_rel_head);
  Fill(rng, 0.1, &s->root_arc);
  Fill(rng, 0.1, &s->root_rel);
  const size_t ls = shape.LabelStride();
  const double limit = Glorot(3 * r, shape.labels);
  // Rows of w_label are LabelStride() wide, so only the first shape.labels columns are drawn and
  // the padding is left alone. The fan-in is 3 * r because a label is scored from three vectors of
  // width r.
  for (size_t row = 0; row < 3 * r; ++row) {
    for (size_t l = 0; l < shape.labels; ++l) {
      s->w_label[row * ls + l] = static_cast<float>((rng.Uniform() * 2 - 1) * limit);
    }
  }
}

// Weights read through their transposes in the backward pass, fixed within a batch.
struct Transposed {
  std::vector<float> hidden;   // hidden × base (with a GRU) or × the input's embedding part
  std::vector<float> gru_emb;  // 6 gru × the input's embedding part
  std::vector<float> gru_gates[2], gru_candidate[2];  // 2 gru × gru, gru × gru
  std::vector<float> arc_dep, arc_head, rel_dep, rel_head, u_arc;
  // Must run again after every change of the weights, or the backward pass would mix old weights
  // with new activations.
  void From(const ArcScorer& s) {
    const ArcScorerShape& sh = s.shape;
    const size_t dense = sh.DenseWidth(), in = sh.InputWidth(), h = sh.hidden, g = sh.gru;
    const size_t rep = sh.RepWidth();
    if (h > 0) {
      // Above a GRU the whole input of the hidden layer needs a gradient. Without one, its first
      // dense columns are network states that do not learn, so their rows are skipped: in = 336
      // and dense = 256 leave 80 rows.
      const size_t first = g > 0 ? 0 : dense, rows = g > 0 ? sh.BaseWidth() : in - dense;
      hidden.resize(h * rows);
      Transpose(s.w_hidden.data() + first * h, rows, h, h, hidden.data());
    }
    if (g > 0) {
      gru_emb.resize(6 * g * (in - dense));
      Transpose(s.w_gru.data() + dense * 6 * g, in - dense, 6 * g, 6 * g, gru_emb.data());
      for (int dir = 0; dir < 2; ++dir) {
        // Each direction's recurrent weights are a g × 2g block for the two gates followed by a g
        // × g block for the candidate. The backward pass writes its gradients in the same layout.
        const float* w = dir == 0 ? s.gru_forward.data() : s.gru_reverse.data();
        gru_gates[dir].resize(2 * g * g);
        Transpose(w, g, 2 * g, 2 * g, gru_gates[dir].data());
        gru_candidate[dir].resize(g * g);
        Transpose(w + 2 * g * g, g, g, g, gru_candidate[dir].data());
      }
    }
    arc_dep.resize(rep * sh.arc);
    Transpose(s.w_arc_dep.data(), rep, sh.arc, sh.arc, arc_dep.data());
    arc_head.resize(rep * sh.arc);
    Transpose(s.w_arc_head.data(), rep, sh.arc, sh.arc, arc_head.data());
    rel_dep.resize(rep * sh.rel);
    Transpose(s.w_rel_dep.data(), rep, sh.rel, sh.rel, rel_dep.data());
    rel_head.resize(rep * sh.rel);
    Transpose(s.w_rel_head.data(), rep, sh.rel, sh.rel, rel_head.data());
    u_arc.resize(sh.arc * sh.arc);
    Transpose(s.u_arc.data(), sh.arc, sh.arc, sh.arc, u_arc.data());
  }
};

// The weights' gradient of x^T · dy (x: n × in, dy: n × out) added into *gw.
void AddOuter(size_t n, size_t in, size_t out, const float* x, const float* dy, float* gw,
              std::vector<float>* scratch) {
  // The product is formed in scratch and then added, because the sentences of a batch share gw.
  // Whatever scratch held before is lost. gemm takes the product's rows, inner width and columns,
  // then each matrix with its row stride, with an optional bias row before the output.
  std::vector<float> x_t(in * n);
  Transpose(x, n, in, in, x_t.data());
  scratch->resize(in * out);
  Kernels().gemm(in, n, out, x_t.data(), n, dy, out, nullptr, scratch->data(), out);
  for (size_t i = 0; i < in * out; ++i) gw[i] += (*scratch)[i];
}

// One dense layer's backward pass: dy (n × out, the gradient after the
// activation) becomes the gradient before it; the weights' gradients are
// added and x's (n × in) gradient added into dx when given.
void LayerBackward(size_t n, size_t in, size_t out, const float* x, const float* y, float* dy,
                   const float* w_t, std::vector<float>* gw, std::vector<float>* gb, float* dx,
                   std::vector<float>* scratch) {
  // dy is changed in place, and both the weights' and x's gradients need it after this step.
  for (size_t i = 0; i < n * out; ++i) dy[i] *= LeakySlope(y[i]);
  AddOuter(n, in, out, x, dy, gw->data(), scratch);
  scratch->resize(n * in);
  for (size_t t = 0; t < n; ++t) {
    for (size_t j = 0; j < out; ++j) (*gb)[j] += dy[t * out + j];
  }
  if (dx == nullptr) return;
  Kernels().gemm(n, out, in, dy, out, w_t, in, nullptr, scratch->data(), in);
  // Added rather than assigned, since four projections read the same representation and their
  // gradients must sum.
  for (size_t i = 0; i < n * in; ++i) dx[i] += (*scratch)[i];
}

// The side task's tag classifier over the GRU's output.
struct SideTagger {
  size_t stride = 0;          // tags rounded up to 16
  std::vector<float> w, b;    // base width × stride, stride
  std::vector<float> w_t;     // stride × base width, fixed within a batch
  // The order matters: TrainScorer pairs weights, gradients and moments by position. w_t is left
  // out because it is derived from w.
  std::vector<std::vector<float>*> Arrays() { return {&w, &b}; }
};

// The loss of one example and its gradient, added into *g (and the side
// tagger's into *tg when tagger is given).
double LossAndGradient(const ArcScorer& m, const Transposed& mt, const ScorerExample& ex,
                       const ScorerOptions& options, int root_label, uint64_t noise, ArcScorer* g,
                       const SideTagger* tagger = nullptr, SideTagger* tg = nullptr) {
  // Works backwards from the arc and label losses through the biaffine product, the projections,
  // the hidden layer and the GRU to the embeddings. Each d_ array is the loss's gradient for the
  // activation it is named after, and must be complete before the layer below uses it. Loss and
  // gradient are sums over words; the caller does the scaling.
  const ArcScorerShape& sh = m.shape;
  const size_t n = ex.input.tokens.size();
  if (n == 0) return 0;
  const size_t in = sh.InputWidth(), dense = sh.DenseWidth(), h = sh.hidden, a = sh.arc,
               r = sh.rel, ls = sh.LabelStride(), slots = sh.slots.size(), e = sh.embedding;
  ArcActivations act;
  const TreebankSentence& s = *ex.sentence;
  ScorerInput(m, ex.input, s.char_states.empty() ? nullptr : s.char_states.data(),
              s.char_first_states.empty() ? nullptr : s.char_first_states.data(), &act);
  Rng dice(noise);
  // Survivors are scaled by 1 / (1 - p), so the expected value is the same as without dropout: p =
  // 0.2 turns kept entries into 1.25. p must stay below 1. A rate of 0 draws no numbers, which
  // shifts the draws of the masks after it.
  auto mask = [&](size_t count, float p) {
    std::vector<float> out(count, 1.0f);
    if (p > 0.0f) {
      const float keep = 1.0f / (1.0f - p);
      for (float& v : out) v = dice.Uniform() < p ? 0.0f : keep;
    }
    return out;
  };
  const std::vector<float> input_mask = mask(n * in, options.input_dropout);
  const std::vector<float> base_mask = mask(sh.gru > 0 ? n * sh.BaseWidth() : 0, options.base_dropout);
  const std::vector<float> hidden_mask = mask(n * h, options.hidden_dropout);
  ScorerDropout dropout;
  dropout.input = input_mask.data();
  if (sh.gru > 0) dropout.base = base_mask.data();
  dropout.hidden = hidden_mask.data();
  ScoreArcs(m, Kernels(), dropout, &act);

  double loss = 0;
  const size_t heads = n + 1;
  std::vector<float> d_adu(n * a, 0.0f), d_ah(n * a, 0.0f), d_rd(n * r, 0.0f), d_rh(n * r, 0.0f);
  std::vector<float> d_bias(heads, 0.0f);
  std::vector<double> p(heads);
  for (size_t d = 0; d < n; ++d) {
    const float* row = act.scores.data() + d * heads;
    // Column n stands for the root: with n = 3, a head of -1 becomes column 3.
    const size_t gold = ex.heads[d] < 0 ? n : static_cast<size_t>(ex.heads[d]);
    // Subtracting the best score keeps each exponential at or below 1, so large scores cannot
    // overflow. For scores 1000 and 998 the sum is 1 + 0.135, and with 998 as gold the loss is
    // 0.127 + 1000 - 998 = 2.127. A word is never its own head, so column d is left out
    // throughout.
    double top = -1e30;
    for (size_t k = 0; k < heads; ++k) {
      if (k != d) top = std::max(top, double{row[k]});
    }
    double sum = 0;
    for (size_t k = 0; k < heads; ++k) {
      p[k] = k == d ? 0.0 : std::exp(row[k] - top);
      sum += p[k];
    }
    loss += std::log(sum) + top - row[gold];
    const float* adu = act.arc_dep_u.data() + d * a;
    float* dadu = d_adu.data() + d * a;
    for (size_t k = 0; k < heads; ++k) {
      if (k == d) continue;
      // The softmax gradient is the probability, less 1 for the gold head: 0.7 and 0.3 with the
      // second as gold give 0.7 and -0.7.
      const float gk = static_cast<float>(p[k] / sum) - (k == gold ? 1.0f : 0.0f);
      const float* head = k < n ? act.arc_head.data() + k * a : m.root_arc.data();
      // The root's head vector is itself a parameter, so its gradient goes straight into g and not
      // through a projection.
      float* dhead = k < n ? d_ah.data() + k * a : g->root_arc.data();
      for (size_t i = 0; i < a; ++i) {
        dadu[i] += gk * head[i];
        dhead[i] += gk * adu[i];
      }
      d_bias[k] += gk;
      g->distance[DistanceBucket(k < n ? static_cast<int>(k) : -1, static_cast<int>(d))] += gk;
    }
  }
  // The term v_arc · head does not depend on the dependent, so its gradient is gathered per head
  // in d_bias and applied once here instead of once for each pair.
  for (size_t k = 0; k < heads; ++k) {
    const float* head = k < n ? act.arc_head.data() + k * a : m.root_arc.data();
    float* dhead = k < n ? d_ah.data() + k * a : g->root_arc.data();
    for (size_t i = 0; i < a; ++i) {
      g->v_arc[i] += d_bias[k] * head[i];
      dhead[i] += d_bias[k] * m.v_arc[i];
    }
  }
  // Labels, under the gold heads; the root's is never chosen, so never learnt.
  std::vector<float> z(3 * r), scores(ls), dz(3 * r);
  std::vector<double> q(ls);
  for (size_t d = 0; d < n; ++d) {
    // Using the gold head keeps the label loss independent of which arc scores best. The gold
    // label of such a word must not be root_label, as that label takes no part in the softmax
    // below.
    const int head = ex.heads[d];
    if (head < 0) continue;
    LabelFeatures(m, act, static_cast<int>(d), head, z.data());
    ScoreLabels(m, z.data(), scores.data());
    double top = -1e30;
    for (size_t l = 0; l < sh.labels; ++l) {
      if (static_cast<int>(l) != root_label) top = std::max(top, double{scores[l]});
    }
    double sum = 0;
    for (size_t l = 0; l < sh.labels; ++l) {
      q[l] = static_cast<int>(l) == root_label ? 0.0 : std::exp(scores[l] - top);
      sum += q[l];
    }
    const int gold = ex.labels[d];
    loss += std::log(sum) + top - scores[gold];
    std::vector<float> dl(ls, 0.0f);
    for (size_t l = 0; l < sh.labels; ++l) {
      dl[l] = static_cast<float>(q[l] / sum) - (static_cast<int>(l) == gold ? 1.0f : 0.0f);
    }
    // One pass over row i yields both the weights' gradient, z[i] * dl, and the gradient dz[i] of
    // the input feature.
    for (size_t i = 0; i < 3 * r; ++i) {
      float* gw = g->w_label.data() + i * ls;
      const float* w = m.w_label.data() + i * ls;
      float back = 0;
      for (size_t l = 0; l < sh.labels; ++l) {
        gw[l] += z[i] * dl[l];
        back += w[l] * dl[l];
      }
      dz[i] = back;
    }
    for (size_t l = 0; l < sh.labels; ++l) g->b_label[l] += dl[l];
    const float* dep_rel = act.rel_dep.data() + d * r;
    const float* head_rel = act.rel_head.data() + static_cast<size_t>(head) * r;
    float* ddep = d_rd.data() + d * r;
    float* dhead = d_rh.data() + static_cast<size_t>(head) * r;
    // z is the dependent's vector, the head's vector and their elementwise product, so each side
    // gets its own part plus the product's part times the other side. With dz 0.1 and 0.2 and a
    // head value of 3, the dependent gets 0.1 + 0.2 * 3 = 0.7.
    for (size_t i = 0; i < r; ++i) {
      ddep[i] += dz[i] + dz[2 * r + i] * head_rel[i];
      dhead[i] += dz[r + i] + dz[2 * r + i] * dep_rel[i];
    }
  }

  // Through the biaffine product: arc_dep_u = arc_dep · u_arc.
  std::vector<float> scratch, d_ad(n * a, 0.0f), ad_t(a * n), du(a * a);
  Transpose(act.arc_dep.data(), n, a, a, ad_t.data());
  Kernels().gemm(a, n, a, ad_t.data(), n, d_adu.data(), a, nullptr, du.data(), a);
  for (size_t i = 0; i < a * a; ++i) g->u_arc[i] += du[i];
  // No activation lies between arc_dep and arc_dep_u, so there is no slope to apply. Only the
  // dependents pass through u_arc, which is why d_ah needs no such step.
  Kernels().gemm(n, a, a, d_adu.data(), a, mt.u_arc.data(), a, nullptr, d_ad.data(), a);

  // The four projections of the shared representation.
  const size_t g_w = sh.gru, rep_width = sh.RepWidth(), base_width = sh.BaseWidth();
  // The representation is the hidden layer if there is one, else the GRU's output, else the raw
  // input. RepWidth() follows that choice, and so do the three branches after the projections.
  std::vector<float> d_rep(n * rep_width, 0.0f);
  const float* rep = Representation(m, act);
  LayerBackward(n, rep_width, a, rep, act.arc_dep.data(), d_ad.data(), mt.arc_dep.data(),
                &g->w_arc_dep, &g->b_arc_dep, d_rep.data(), &scratch);
  LayerBackward(n, rep_width, a, rep, act.arc_head.data(), d_ah.data(), mt.arc_head.data(),
                &g->w_arc_head, &g->b_arc_head, d_rep.data(), &scratch);
  LayerBackward(n, rep_width, r, rep, act.rel_dep.data(), d_rd.data(), mt.rel_dep.data(),
                &g->w_rel_dep, &g->b_rel_dep, d_rep.data(), &scratch);
  LayerBackward(n, rep_width, r, rep, act.rel_head.data(), d_rh.data(), mt.rel_head.data(),
                &g->w_rel_head, &g->b_rel_head, d_rep.data(), &scratch);
  // Down to the GRU's output (d_base) or straight to the input's embedding
  // part (d_emb): the network's states do not learn.
  const size_t emb_width = in - dense;
  std::vector<float> d_emb(n * emb_width, 0.0f), d_base;
  const float* base = BaseRows(m, act);
  if (h > 0) {
    // A kept unit's mask factor is positive, so the sign of rep still picks the right slope; a
    // dropped unit's gradient is 0 whatever the slope.
    for (size_t i = 0; i < n * h; ++i) d_rep[i] *= hidden_mask[i] * LeakySlope(rep[i]);
    AddOuter(n, base_width, h, base, d_rep.data(), g->w_hidden.data(), &scratch);
    for (size_t t = 0; t < n; ++t) {
      for (size_t j = 0; j < h; ++j) g->b_hidden[j] += d_rep[t * h + j];
    }
    // With neither a GRU nor embeddings below, nothing further down learns and the gradient stops
    // here.
    if (g_w > 0) {
      d_base.resize(n * base_width);
      Kernels().gemm(n, h, base_width, d_rep.data(), h, mt.hidden.data(), base_width, nullptr,
                     d_base.data(), base_width);
    } else if (emb_width > 0) {
      Kernels().gemm(n, h, emb_width, d_rep.data(), h, mt.hidden.data(), emb_width, nullptr,
                     d_emb.data(), emb_width);
    }
  } else if (g_w > 0) {
    d_base = d_rep;
  } else {
    for (size_t t = 0; t < n; ++t) {
      std::memcpy(d_emb.data() + t * emb_width, d_rep.data() + t * in + dense, emb_width * 4);
    }
  }
  // Skipped when no tagger is passed, as in ScorerLoss, or when the example has no tags.
  if (g_w > 0 && tagger != nullptr && !ex.tags.empty()) {
    // The side task reads the same dropped-out rows as the shared layer.
    const size_t ts = tagger->stride;
    std::vector<float> tag_scores(n * ts), d_tags(n * ts, 0.0f);
    Kernels().gemm(n, base_width, ts, base, base_width, tagger->w.data(), ts, tagger->b.data(),
                   tag_scores.data(), ts);
    const float weight = options.tag_weight;
    for (size_t t = 0; t < n; ++t) {
      const int gold = ex.tags[t];
      // An unknown tag adds no loss, and its row in d_tags stays zero.
      if (gold < 0) continue;
      const float* row = tag_scores.data() + t * ts;
      double top = -1e30, sum = 0;
      for (int c = 0; c < options.tag_count; ++c) top = std::max(top, double{row[c]});
      for (int c = 0; c < options.tag_count; ++c) sum += std::exp(row[c] - top);
      loss += weight * (std::log(sum) + top - row[gold]);
      for (int c = 0; c < options.tag_count; ++c) {
        d_tags[t * ts + c] =
            weight * (static_cast<float>(std::exp(row[c] - top) / sum) - (c == gold ? 1.0f : 0.0f));
      }
    }
    AddOuter(n, base_width, ts, base, d_tags.data(), tg->w.data(), &scratch);
    for (size_t t = 0; t < n; ++t) {
      for (size_t c = 0; c < ts; ++c) tg->b[c] += d_tags[t * ts + c];
    }
    std::vector<float> back(n * base_width);
    Kernels().gemm(n, ts, base_width, d_tags.data(), ts, tagger->w_t.data(), base_width, nullptr,
                   back.data(), base_width);
    // Must come before the base mask is applied below, since both tasks read the masked rows and
    // their summed gradient passes through that mask once.
    for (size_t i = 0; i < n * base_width; ++i) d_base[i] += back[i];
  }
  if (g_w > 0) {
    const size_t G = g_w;
    // Only the output read by the layers above is masked. The recurrence runs on the unmasked
    // states, so dh, carried from step to step, is not multiplied.
    for (size_t i = 0; i < n * base_width; ++i) d_base[i] *= base_mask[i];
    // d_p has 6 G columns a word, the forward direction's update gate, reset gate and candidate
    // and then the reverse direction's. The other buffers serve one direction at a time and are
    // overwritten by the second.
    std::vector<float> d_p(n * 6 * G, 0.0f), h_prev_all(n * G), rh_all(n * G), d_gates_all(n * 2 * G),
        d_cand_all(n * G), dh(G), dh_prev(G), back(2 * G), zero(G, 0.0f);
    for (int dir = 0; dir < 2; ++dir) {
      std::fill(dh.begin(), dh.end(), 0.0f);
      // Goes back through time, so step counts in the order the states were computed. With n = 4,
      // step 3 is word 3 going forward and word 0 in reverse. Step 0 has no predecessor and reads
      // a zero state.
      for (size_t step = n; step-- > 0;) {
        const size_t t = dir == 0 ? step : n - 1 - step;
        const float* h_prev =
            step == 0 ? zero.data() : act.gru_states.data() + (dir == 0 ? t - 1 : t + 1) * 2 * G + dir * G;
        const float* kept = act.gru_gates.data() + t * 6 * G + dir * 3 * G;
        const float* u = kept;
        const float* rg = kept + G;
        const float* c = kept + 2 * G;
        for (size_t i = 0; i < G; ++i) dh[i] += d_base[t * 2 * G + dir * G + i];
        float* dp = d_p.data() + t * 6 * G + dir * 3 * G;
        float* d_gates = d_gates_all.data() + t * 2 * G;
        float* d_cand = d_cand_all.data() + t * G;
        float* rh = rh_all.data() + t * G;
        // The state is (1 - u) * h_prev + u * c, with sigmoid gates and a tanh candidate. For dh =
        // 1, u = 0.5, c = 0.6 and h_prev = 0.2, the candidate gets 0.5 * 0.64 = 0.32, the direct
        // path to h_prev gets 0.5, and the update gate gets 0.4 * 0.25 = 0.1.
        for (size_t i = 0; i < G; ++i) {
          d_cand[i] = dh[i] * u[i] * (1.0f - c[i] * c[i]);
          dh_prev[i] = dh[i] * (1.0f - u[i]);
          d_gates[i] = dh[i] * (c[i] - h_prev[i]) * u[i] * (1.0f - u[i]);
          rh[i] = rg[i] * h_prev[i];
        }
        // The candidate's recurrent weights read rg * h_prev, so what comes back is split between
        // the reset gate and the previous state. The reset gate's half of d_gates must be filled
        // before the gates' product below.
        Kernels().gemm(1, G, G, d_cand, G, mt.gru_candidate[dir].data(), G, nullptr, back.data(), G);
        for (size_t i = 0; i < G; ++i) {
          d_gates[G + i] = back[i] * h_prev[i] * rg[i] * (1.0f - rg[i]);
          dh_prev[i] += back[i] * rg[i];
        }
        Kernels().gemm(1, 2 * G, G, d_gates, 2 * G, mt.gru_gates[dir].data(), G, nullptr, back.data(), G);
        // The earlier state's gradient joins three paths: the direct carry, the candidate and the
        // gates. dh is overwritten only now, after its last use in this step.
        for (size_t i = 0; i < G; ++i) dh[i] = dh_prev[i] + back[i];
        // The steps' gradients are stored so that each weight matrix needs one product over the
        // whole sentence instead of one a step.
        std::memcpy(dp, d_gates, 2 * G * 4);
        std::memcpy(dp + 2 * G, d_cand, G * 4);
        std::memcpy(h_prev_all.data() + t * G, h_prev, G * 4);
      }
      float* gw = dir == 0 ? g->gru_forward.data() : g->gru_reverse.data();
      AddOuter(n, G, 2 * G, h_prev_all.data(), d_gates_all.data(), gw, &scratch);
      AddOuter(n, G, G, rh_all.data(), d_cand_all.data(), gw + 2 * G * G, &scratch);
    }
    // Both directions share w_gru, so this waits until the loop has filled both halves of d_p. The
    // weights reading the network's states learn here too; only the states themselves get no
    // gradient.
    AddOuter(n, in, 6 * G, act.input.data(), d_p.data(), g->w_gru.data(), &scratch);
    for (size_t t = 0; t < n; ++t) {
      for (size_t j = 0; j < 6 * G; ++j) g->b_gru[j] += d_p[t * 6 * G + j];
    }
    if (emb_width > 0) {
      Kernels().gemm(n, 6 * G, emb_width, d_p.data(), 6 * G, mt.gru_emb.data(), emb_width, nullptr,
                     d_emb.data(), emb_width);
    }
  }
  // A slot's gradient passes back through the input mask and is added to the table row that the
  // word used, as several words may share a row. With e = 16, slot 2 owns columns 32 to 47 of the
  // embedding part.
  for (size_t t = 0; t < n; ++t) {
    for (size_t sl = 0; sl < slots; ++sl) {
      float* row = g->embeddings.data() + size_t{act.rows[t * slots + sl]} * e;
      const float* de = d_emb.data() + t * emb_width + sl * e;
      const float* keep = input_mask.data() + t * in + dense + sl * e;
      for (size_t i = 0; i < e; ++i) row[i] += de[i] * keep[i];
    }
  }
  return loss;
}

}  // namespace

double ScorerLoss(const ArcScorer& scorer, const ScorerExample& example, const ScorerOptions& options,
                  int root_label, uint64_t noise, ArcScorer* gradient) {
  // The transposes are rebuilt on each call, so the scorer may change between calls. The gradient
  // is added to, so a caller wanting this example alone must pass a cleared one. The side task
  // plays no part here, whatever tag_weight says.
  Transposed transposed;
  transposed.From(scorer);
  return LossAndGradient(scorer, transposed, example, options, root_label, noise, gradient);
}

void DecodeExample(const ArcScorer& scorer, const ScorerExample& ex, int root_label,
                   std::vector<int>* heads, std::vector<int>* labels) {
  const size_t n = ex.input.tokens.size();
  ArcActivations act;
  const TreebankSentence& s = *ex.sentence;
  ScorerInput(scorer, ex.input, s.char_states.empty() ? nullptr : s.char_states.data(),
              s.char_first_states.empty() ? nullptr : s.char_first_states.data(), &act);
  ScoreArcs(scorer, Kernels(), ScorerDropout(), &act);
  NormaliseArcScores(n, act.scores.data());
  EisnerTables tables;
  DecodeProjective(act.scores.data(), static_cast<int>(n), &tables, heads);
  // Words attached to the root keep this label; the others are overwritten below.
  labels->assign(n, root_label);
  std::vector<float> z(3 * size_t{scorer.shape.rel}), scores(scorer.shape.LabelStride());
  for (size_t d = 0; d < n; ++d) {
    if ((*heads)[d] < 0) continue;
    LabelFeatures(scorer, act, static_cast<int>(d), (*heads)[d], z.data());
    ScoreLabels(scorer, z.data(), scores.data());
    int best = -1;
    for (int l = 0; l < static_cast<int>(scorer.shape.labels); ++l) {
      // The root's label is barred, as in training, and on a tie the lowest id wins.
      if (l != root_label && (best < 0 || scores[l] > scores[best])) best = l;
    }
    (*labels)[d] = best < 0 ? root_label : best;
  }
}

AttachmentCounts EvaluateScorer(const ArcScorer& scorer, const std::vector<ScorerExample>& examples,
                                const std::vector<size_t>& indices, int root_label) {
  AttachmentCounts counts;
  std::vector<int> heads, labels;
  for (size_t i : indices) {
    const ScorerExample& ex = examples[i];
    DecodeExample(scorer, ex, root_label, &heads, &labels);
    for (size_t d = 0; d < heads.size(); ++d) {
      ++counts.words;
      if (heads[d] == ex.heads[d]) {
        ++counts.heads;
        // A label counts only under a correct head, so labelled never exceeds heads.
        counts.labelled += labels[d] == ex.labels[d];
      }
    }
  }
  return counts;
}

void TrainScorer(const std::vector<ScorerExample>& examples, const std::vector<size_t>& train,
                 const ScorerOptions& options, int label_count, int root_label, ArcScorer* model,
                 const std::function<void(int, double, const ArcScorer&)>& after_epoch) {
  // Any weights already in *model are discarded, and the label count in options.shape is replaced.
  ArcScorerShape shape = options.shape;
  shape.labels = static_cast<uint32_t>(label_count);
  InitialScorer(shape, options.seed, model);
  // first and second are Adam's running means of the gradient and of its square; sum totals the
  // weights over the averaged updates.
  ArcScorer grad, first, second, sum, averaged;
  grad.Resize(shape);
  first.Resize(shape);
  second.Resize(shape);
  sum.Resize(shape);
  Transposed transposed;
  const bool side = options.tag_weight > 0.0f && options.tag_count > 0 && shape.gru > 0;
  SideTagger tagger, tag_grad, tag_first, tag_second;
  if (side) {
    // Rounds up to a multiple of 16: 17 tags give 32 columns, 16 give 16. The padding columns
    // start at zero and never get a gradient, so they stay zero.
    const size_t stride = (static_cast<size_t>(options.tag_count) + 15) / 16 * 16;
    for (SideTagger* t : {&tagger, &tag_grad, &tag_first, &tag_second}) {
      t->stride = stride;
      t->w.assign(shape.BaseWidth() * stride, 0.0f);
      t->b.assign(stride, 0.0f);
    }
    // A generator of its own, so that switching the side task on changes neither the scorer's
    // first weights nor the shuffling.
    Rng init(options.seed ^ 0x7A6ull);
    const double limit = Glorot(shape.BaseWidth(), options.tag_count);
    for (size_t row = 0; row < shape.BaseWidth(); ++row) {
      for (int c = 0; c < options.tag_count; ++c) {
        tagger.w[row * stride + c] = static_cast<float>((init.Uniform() * 2 - 1) * limit);
      }
    }
  }
  const double beta1 = 0.9, beta2 = options.beta2, eps = 1e-8;
  // Steps per epoch, to place the decay and the average.
  size_t words = 0;
  for (size_t i : train) words += examples[i].input.tokens.size();
  // An estimate, as batches end on whole sentences: 1000 words at 400 a batch count as 2.5 steps
  // but can take 3. The real step count can therefore pass total_steps, which the decay has to
  // allow for.
  const double steps_per_epoch = std::max<double>(1.0, double(words) / double(options.batch_words));
  const double total_steps = steps_per_epoch * options.epochs;
  // With 30 epochs and 5 to average this is 26, so epochs 26 to 30 count. Asking for more epochs
  // than there are averages all of them.
  const int average_from = options.epochs - std::max(1, options.average_epochs) + 1;
  uint64_t steps = 0, averaged_steps = 0;
  std::vector<size_t> order = train;
  Rng rng(options.seed ^ 0x5EEDull);
  for (int epoch = 1; epoch <= options.epochs; ++epoch) {
    // Shuffles the previous epoch's order further instead of starting again from train, so each
    // epoch's order depends on all those before it.
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[rng.Next() % i]);
    double loss = 0;
    for (size_t b = 0; b < order.size();) {
      // The sentences only add to the gradient, so the last batch's sums must be gone first; the
      // transposes are stale after each update.
      grad.Resize(shape);
      transposed.From(*model);
      if (side) {
        std::fill(tag_grad.w.begin(), tag_grad.w.end(), 0.0f);
        std::fill(tag_grad.b.begin(), tag_grad.b.end(), 0.0f);
        tagger.w_t.resize(tagger.w.size());
        Transpose(tagger.w.data(), shape.BaseWidth(), tagger.stride, tagger.stride, tagger.w_t.data());
      }
      size_t batch_words = 0;
      size_t e = b;
      // Sentences are never split, so a batch may overshoot: at 390 of 400 words, a sentence of 30
      // still joins and makes 420.
      for (; e < order.size() && batch_words < options.batch_words; ++e) {
        const ScorerExample& ex = examples[order[e]];
        // The noise seed combines the update count with the position in the batch, so a repeated
        // sentence gets new masks each time: step 2, position 5 adds 8192 + 5 + 1. Seeds stay
        // distinct for up to 4096 sentences a batch.
        loss += LossAndGradient(*model, transposed, ex, options, root_label,
                                options.seed * 0x9E3779B97F4A7C15ull + steps * 4096 + (e - b) + 1,
                                &grad, side ? &tagger : nullptr, side ? &tag_grad : nullptr);
        batch_words += ex.input.tokens.size();
      }
      b = e;
      // Only empty sentences were left, so there is nothing to learn and no word count to divide
      // by.
      if (batch_words == 0) continue;
      ++steps;
      const double progress = double(steps) / total_steps;
      double rate = options.learning_rate;
      // With decay_from 0.5, progress 0.75 gives a tail of 0.5 and 55% of the rate. The cap on
      // tail holds the rate at 10% once the steps pass the estimate.
      if (progress > options.decay_from) {
        const double tail = (progress - options.decay_from) / std::max(1e-9, 1.0 - options.decay_from);
        rate *= 1.0 - 0.9 * std::min(1.0, tail);
      }
      const double c1 = 1 - std::pow(beta1, double(steps));
      const double c2 = 1 - std::pow(beta2, double(steps));
      // Folds Adam's two bias corrections into the step size. On the first update they cancel the
      // moments' small start, so a weight moves by about the rate whatever its gradient's size.
      const float step = static_cast<float>(rate * std::sqrt(c2) / c1);
      const float scale = 1.0f / static_cast<float>(batch_words);
      std::vector<std::vector<float>*> params = model->Arrays(), grads = grad.Arrays(),
                                       m1 = first.Arrays(), m2 = second.Arrays();
      // Marks where the scorer's own arrays end. The side tagger's are appended after them to
      // share the update, but the averaging stops at this count. All four lists must be extended
      // in the same order.
      const size_t kept_arrays = params.size();
      if (side) {
        for (std::vector<float>* a : tagger.Arrays()) params.push_back(a);
        for (std::vector<float>* a : tag_grad.Arrays()) grads.push_back(a);
        for (std::vector<float>* a : tag_first.Arrays()) m1.push_back(a);
        for (std::vector<float>* a : tag_second.Arrays()) m2.push_back(a);
      }
      for (size_t k = 0; k < params.size(); ++k) {
        std::vector<float>& p = *params[k];
        const std::vector<float>& gk = *grads[k];
        std::vector<float>& a1 = *m1[k];
        std::vector<float>& a2 = *m2[k];
        for (size_t i = 0; i < p.size(); ++i) {
          const float gi = gk[i] * scale;
          // Skips weights with neither gradient nor momentum, such as embedding rows not met so
          // far. A row met earlier keeps moving on its momentum even when the batch lacks it.
          if (gi == 0.0f && a1[i] == 0.0f) continue;
          a1[i] = static_cast<float>(beta1 * a1[i] + (1 - beta1) * gi);
          a2[i] = static_cast<float>(beta2 * a2[i] + (1 - beta2) * gi * gi);
          p[i] -= step * a1[i] / (std::sqrt(a2[i]) + static_cast<float>(eps));
        }
      }
      if (options.average && epoch >= average_from) {
        const std::vector<std::vector<float>*> totals = sum.Arrays();
        for (size_t k = 0; k < kept_arrays; ++k) {
          for (size_t i = 0; i < params[k]->size(); ++i) (*totals[k])[i] += (*params[k])[i];
        }
        ++averaged_steps;
      }
    }
    // The callback sees the mean so far, or the raw weights before averaging starts, while
    // training goes on from the raw weights in *model.
    const ArcScorer* out = model;
    if (options.average && averaged_steps > 0) {
      averaged = *model;
      const std::vector<std::vector<float>*> target = averaged.Arrays(), totals = sum.Arrays();
      for (size_t k = 0; k < target.size(); ++k) {
        for (size_t i = 0; i < target[k]->size(); ++i) {
          (*target[k])[i] = (*totals[k])[i] / static_cast<float>(averaged_steps);
        }
      }
      out = &averaged;
    }
    if (after_epoch) after_epoch(epoch, loss / std::max<double>(1.0, double(words)), *out);
  }
  // averaged was last filled after the final epoch, so the caller receives the same weights that
  // the last callback saw.
  if (options.average && averaged_steps > 0) *model = averaged;
}

}  // namespace quorl
