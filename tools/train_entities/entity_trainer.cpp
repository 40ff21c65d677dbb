/*
 * Trains the entity tagger that sits on the lexical network: a projection, two GRUs, a linear
 * emission with a feature table, and a CRF over BIOES tags. PrepareExamples runs the network once
 * per sentence and stores its states and feature rows, and InitialModel starts the layer from the
 * network's upper weights. Train then shuffles, sums LossAndGradient over each batch and takes
 * Adam steps. PseudoLabel reuses that loss as a measure of confidence to turn a model's own
 * readings into training data. Evaluate decodes the mean of several models and compares it with
 * the gold spans.
 */
#include "tools/train_entities/entity_trainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/encoding.h"
#include "engine/core/file_io.h"
#include "engine/entities/entity_recognizer.h"
#include "engine/entities/entity_scorer.h"
#include "engine/network/tensor_file.h"
#include "tools/split_mix.h"

namespace quorl::entities {
namespace {

constexpr size_t H = kHidden;
// Log score of a forbidden path. It is finite, so sums and differences of it give no NaN, as
// infinities could. Tests compare with kNever / 2, which still catches it after ordinary scores or
// a second kNever have been added (-2e30).
constexpr double kNever = -1e30;

// The runtime's clipped sigmoid and tanh, and whether the sigmoid's input was
// inside its clip (outside, its derivative is zero).
float Sigmoid(float x) {
  const float clipped = x < -40.0f ? -40.0f : (x > 13.0f ? 13.0f : x);
  return 1.0f / (1.0f + std::exp(-clipped));
}
bool SigmoidLive(float x) { return x >= -40.0f && x <= 13.0f; }
// Uses tanh(a) = 2 / (1 + exp(-2a)) - 1. The exponent needs a cap on its upper side alone, where
// exp could overflow: a = -30 gives 60, cut to 40, and a result of about -1. A large positive a
// just lets exp go to 0.
float Tanh(float a) {
  const float e = -2.0f * a;
  return 2.0f / (1.0f + std::exp(e > 40.0f ? 40.0f : e)) - 1.0f;
}

// Log of the sum of exponentials, with the largest term taken out so that no exponential exceeds
// 1: {1000, 1000} gives 1000 + log 2, where exp(1000) would overflow. It needs n of at least 1.
double LogSumExp(const double* v, size_t n) {
  double top = v[0];
  for (size_t i = 1; i < n; ++i) top = std::max(top, v[i]);
  // If every term is forbidden the result is set back to kNever exactly, so that it does not sink
  // further at each character.
  if (top <= kNever / 2) return kNever;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += std::exp(v[i] - top);
  return top + std::log(sum);
}

// The weight arrays in the same order as Sizes. Train pairs the two by index and picks learning
// rates by position, so a change of order must be made in all three places. The pointers go stale
// when the model is resized.
std::vector<float*> Arrays(EntityModel* m) {
  return {m->proj_w.data(), m->proj_b.data(), m->gru[0].data(), m->gru[1].data(),
          m->emis_w.data(), m->emis_b.data(), m->sparse.data(), m->trans.data(),
          m->start.data(),  m->end.data()};
}
std::vector<size_t> Sizes(const EntityModel& m) {
  return {m.proj_w.size(), m.proj_b.size(), m.gru[0].size(), m.gru[1].size(), m.emis_w.size(),
          m.emis_b.size(), m.sparse.size(), m.trans.size(), m.start.size(), m.end.size()};
}

// Writes a packed cols by rows matrix. lda is the distance between a's rows, so a block of a wider
// matrix can be read.
void Transpose(const float* a, size_t rows, size_t cols, size_t lda, float* out) {
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < cols; ++c) out[c * rows + r] = a[r * lda + c];
  }
}

// Writes spans as one BIOES tag per character: [2, 5) gives Begin at 2, Inside at 3 and End at 4,
// while [2, 3) gives Single at 2. Spans that are empty, of unknown type or past the end are
// skipped, and where two overlap the later one overwrites.
void GoldTags(const std::vector<Span>& spans, size_t n, std::vector<uint8_t>* tags) {
  tags->assign(n, kOutside);
  for (const Span& s : spans) {
    if (s.type >= kTypes || s.end > n || s.begin >= s.end) continue;
    if (s.end - s.begin == 1) {
      (*tags)[s.begin] = static_cast<uint8_t>(TagOf(s.type, kSingle));
      continue;
    }
    (*tags)[s.begin] = static_cast<uint8_t>(TagOf(s.type, kBegin));
    for (size_t t = s.begin + 1; t + 1 < s.end; ++t) (*tags)[t] = static_cast<uint8_t>(TagOf(s.type, kInside));
    (*tags)[s.end - 1] = static_cast<uint8_t>(TagOf(s.type, kEnd));
  }
}

// The spans as the words can hold them: each takes the words wholly inside.
std::vector<Span> WordSpans(const std::vector<Span>& spans, const Piece& piece) {
  // The same trip through word tags that Evaluate and PseudoLabel make with decoded tags, so gold
  // and prediction are rounded to word edges by one rule.
  return SpansOfWordTags(WordTags(spans, piece.word_begin, piece.word_end), piece.word_begin, piece.word_end);
}

}  // namespace

// Turns sentences into training examples in two passes: first segmentation and gold tags, then the
// network over batches. Sentences may be left out, so an example's index need not be its
// sentence's.
std::vector<Example> PrepareExamples(const std::vector<GoldSentence>& sentences,
                                     const LexicalNetwork& network, const Lexicon& lexicon,
                                     const ProperNouns* proper_nouns, uint32_t buckets,
                                     uint32_t templates) {
  std::vector<Example> examples;
  for (const GoldSentence& s : sentences) {
    std::vector<EntityWord> words;
    for (const Token& t : lexicon.Segment(s.text, Encoding::kUtf8)) words.push_back({t.begin, t.length, t.pos});
    std::vector<Piece> pieces;
    // A sentence that does not come out as exactly one piece is dropped, as its gold spans count
    // from the sentence's start and would not fit a later piece.
    if (CutIntoPieces({s.text, &words}, EntityRecognizer::kPieceChars, &pieces) != Status::kOk ||
        pieces.size() != 1) {
      continue;
    }
    Example ex;
    ex.piece = std::move(pieces[0]);
    ex.n = ex.piece.chars.size();
    ex.gold_spans = s.gold;
    // Both readings are kept: gold follows the annotation to the character, word_gold is rounded
    // to whole words. LossAndGradient picks between them by options.masked.
    GoldTags(s.gold, ex.n, &ex.gold);
    GoldTags(WordSpans(s.gold, ex.piece), ex.n, &ex.word_gold);
    examples.push_back(std::move(ex));
  }
  NetworkRequest request;
  request.first_states = true;
  NetworkOutput output;
  // Starts after the last push_back, because the batch's views point into the examples' own
  // strings, which a growing vector could move.
  for (size_t first = 0; first < examples.size();) {
    size_t last = first, chars = 0;
    std::vector<std::u32string_view> batch;
    // The limit is tested before an example is added, so each batch takes at least one and the
    // loop advances even for a very long one.
    while (last < examples.size() && chars < 16384) {
      batch.push_back(examples[last].piece.chars);
      chars += examples[last].n;
      ++last;
    }
    network.RunWith(network::BaselineKernels(), batch, request, &output);
    for (size_t e = first; e < last; ++e) {
      Example& ex = examples[e];
      // The example's first row in the batch's joint output. With examples of 3 and 5 characters,
      // the second has row 3 and owns state rows 3 to 7 and the labels from index 3.
      const size_t row = output.offsets[e - first];
      ex.first_states.assign(output.first_states.begin() + row * kInputWidth,
                             output.first_states.begin() + (row + ex.n) * kInputWidth);
      ExtractFeatures(FeaturesInput(ex.piece, output.labels.data() + row, network.labels(), proper_nouns),
                      buckets, templates, &ex.features);
    }
    first = last;
  }
  return examples;
}

// Fills the layer from the network's files. On false, *error holds the reason and the model may be
// partly filled, so it should not be used.
bool InitialModel(const std::string& network_dir, const TrainOptions& options, EntityModel* model,
                  std::string* error) {
  model->Resize(options.buckets, options.templates);
  const std::string dir = network_dir + "/model_baseline/";
  std::vector<float> fc_w[2], fc_b[2], gru_b[2];
  const int64_t h = static_cast<int64_t>(H);
  for (int d = 0; d < 2; ++d) {
    const std::string n = std::to_string(2 + d);
    // Files numbered 2 belong to direction 0 and those numbered 3 to direction 1. The GRU matrix
    // goes straight into the model, and the shape given to each read is what ensures that the
    // copies below stay in range.
    if (ReadTensorFile(dir + "fc_" + n + ".w_0", {2 * h, 3 * h}, &fc_w[d], error) != Status::kOk ||
        ReadTensorFile(dir + "fc_" + n + ".b_0", {3 * h}, &fc_b[d], error) != Status::kOk ||
        ReadTensorFile(dir + "gru_" + n + ".w_0", {h, 3 * h}, &model->gru[d], error) != Status::kOk ||
        ReadTensorFile(dir + "gru_" + n + ".b_0", {1, 3 * h}, &gru_b[d], error) != Status::kOk) {
      return false;
    }
  }
  // Sets the two directions' matrices side by side, so that a single product projects an input row
  // for both: columns 0 to kGates - 1 feed direction 0, the next kGates direction 1.
  for (size_t q = 0; q < kInputWidth; ++q) {
    for (int d = 0; d < 2; ++d) {
      std::copy_n(fc_w[d].data() + q * kGates, kGates, model->proj_w.data() + q * kProjWidth + d * kGates);
    }
  }
  for (int d = 0; d < 2; ++d) {
    // The projection's bias and the GRU's bias are added to the same gate inputs, so one stored
    // sum does for both. This is why the GRU products in LossAndGradient pass no bias.
    for (size_t j = 0; j < kGates; ++j) model->proj_b[d * kGates + j] = fc_b[d][j] + gru_b[d][j];
  }
  Rng rng(options.seed);
  for (size_t q = 0; q < kStateWidth; ++q) {
    for (size_t t = 0; t < kTags; ++t) {
      // Uniform in [-0.05, 0.05): a draw of 0.75 gives 0.025. Rows are kTagStride wide, but only
      // the first kTags columns are tags.
      model->emis_w[q * kTagStride + t] = static_cast<float>((rng.Uniform() * 2 - 1) * 0.05);
    }
  }
  if (!options.network_emission) return true;
  // The network's own emission read as the layer's: B and S from X-B, I and
  // E from X-I, O from the mean of the other labels (the CRF, not these
  // columns, sets how far O must lead).
  std::vector<float> emis_w, emis_b;
  const int64_t labels = 57;
  if (ReadTensorFile(dir + "fc_4.w_0", {2 * h, labels}, &emis_w, error) != Status::kOk ||
      ReadTensorFile(dir + "fc_4.b_0", {labels}, &emis_b, error) != Status::kOk) {
    return false;
  }
  // The labels' places from tag.dic: PER-B, PER-I, LOC-B, LOC-I, ORG-B, ORG-I.
  std::string text, why;
  LabelSet label_set;
  if (ReadWholeFile(network_dir + "/tag.dic", &text) != Status::kOk ||
      label_set.Parse(text, 57, &why) != Status::kOk) {
    *error = network_dir + "/tag.dic: cannot read its labels";
    return false;
  }
  size_t entity_label[kTypes][2];
  bool is_entity[57] = {};
  for (size_t type = 0; type < kTypes; ++type) {
    for (int i = 0; i < 2; ++i) {
      entity_label[type][i] = label_set.Find(std::string(TypeName(type)) + (i == 0 ? "-B" : "-I"));
      // An index of 57 or more means that the label was not found. It must be caught before it is
      // used to index is_entity.
      if (entity_label[type][i] >= 57) {
        *error = network_dir + "/tag.dic: no label for " + TypeName(type);
        return false;
      }
      is_entity[entity_label[type][i]] = true;
    }
  }
  // Gives one weight of the new emission. row_q equal to kStateWidth, one past the last state,
  // selects the bias row, so weights and biases are mapped by the same rule.
  auto column = [&](size_t row_q, size_t tag) -> float {
    const float* w = row_q < kStateWidth ? emis_w.data() + row_q * 57 : emis_b.data();
    if (tag == kOutside) {
      float sum = 0;
      for (size_t l = 0; l < 57; ++l) {
        if (!is_entity[l]) sum += w[l];
      }
      return sum / 51.0f;
    }
    const Part part = PartOf(tag);
    const bool begins = part == kBegin || part == kSingle;
    return w[entity_label[TypeOf(tag)][begins ? 0 : 1]];
  };
  for (size_t t = 0; t < kTags; ++t) {
    for (size_t q = 0; q < kStateWidth; ++q) model->emis_w[q * kTagStride + t] = column(q, t);
    model->emis_b[t] = column(kStateWidth, t);
  }
  return true;
}

// Returns the negative log probability of the gold path, log_z - gold, and adds its gradient to g
// without clearing it, so that a batch can be summed. A noise of 0 turns dropout off, and the same
// noise repeats the same drops. An empty example returns 0 and leaves g alone.
double LossAndGradient(const EntityModel& m, const Example& ex, const TrainOptions& options,
                       EntityModel* g, uint64_t noise) {
  const network::KernelSet& k = network::BaselineKernels();
  const size_t n = ex.n;
  if (n == 0) return 0;
  // Dropout: inputs and states kept with probability 1 - p, scaled by 1/(1 - p).
  const bool drop = noise != 0 && options.dropout > 0.0f;
  // One generator serves the input mask, the state mask and the feature drops, in that order.
  // Moving a draw changes the drops that follow and with them the trained weights.
  Rng dice(noise);
  const float keep_scale = drop ? 1.0f / (1.0f - options.dropout) : 1.0f;
  auto mask = [&](size_t count) {
    std::vector<float> out(count, 1.0f);
    if (drop) {
      for (float& v : out) v = dice.Uniform() < options.dropout ? 0.0f : keep_scale;
    }
    return out;
  };
  // A copy, because the example is const and because the projection's gradient at the end needs
  // the inputs as they were dropped.
  std::vector<float> inputs = ex.first_states;
  const std::vector<float> input_mask = mask(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) inputs[i] *= input_mask[i];
  std::vector<float> scores;
  ScoreTrace trace;
  // The trace keeps the projection and the GRU states, which the backward pass reads instead of
  // running the GRUs forward again.
  ScoreEntityTags(m, k, inputs.data(), n, ex.features.data(), &scores, &trace);
  const std::vector<float> state_mask = mask(n * kStateWidth);
  // Feature dropout: a dropped memorising feature leaves the score, a kept
  // one counts 1/(1 - p) times, so that the sum keeps its expectation.
  std::vector<float> feature_scale;
  if (noise != 0 && options.feature_dropout > 0.0f) {
    feature_scale.assign(n * m.templates, 1.0f);
    const float kept = 1.0f / (1.0f - options.feature_dropout);
    for (size_t t = 0; t < n; ++t) {
      for (uint32_t f = 0; f < m.templates; ++f) {
        // One bit per template: a value of 5 exposes templates 0 and 2 to dropout and leaves the
        // others at scale 1.
        if ((options.dropped_templates >> f & 1u) == 0) continue;
        const float scale = dice.Uniform() < options.feature_dropout ? 0.0f : kept;
        feature_scale[t * m.templates + f] = scale;
        const float* w = m.sparse.data() + size_t{ex.features[t * m.templates + f]} * kTagStride;
        // The score already holds the row once, so scale - 1 more of it makes scale in all. With a
        // dropout of 0.5, a dropped row is subtracted and a kept one added a second time.
        for (size_t j = 0; j < kTags; ++j) scores[t * kTagStride + j] += (scale - 1.0f) * w[j];
      }
    }
  }
  std::vector<float> dropped = trace.states;
  if (drop) {
    // The emission again over the states as dropped, with the features' rows.
    for (size_t i = 0; i < dropped.size(); ++i) dropped[i] *= state_mask[i];
    std::vector<float> dense;
    dense.resize(n * kTagStride);
    std::vector<float> plain(n * kTagStride);
    k.gemm(n, kStateWidth, kTagStride, trace.states.data(), kStateWidth, m.emis_w.data(), kTagStride,
           m.emis_b.data(), plain.data(), kTagStride);
    k.gemm(n, kStateWidth, kTagStride, dropped.data(), kStateWidth, m.emis_w.data(), kTagStride,
           m.emis_b.data(), dense.data(), kTagStride);
    // The scores hold the emission of the undropped states plus the feature rows. Adding the
    // difference replaces just the emission: the feature part stays as it is, and the bias,
    // present in both products, cancels.
    for (size_t i = 0; i < scores.size(); ++i) scores[i] += dense[i] - plain[i];
  }

  // The CRF over allowed BIOES paths, in doubles.
  double trans[kTags][kTags];
  for (size_t a = 0; a < kTags; ++a) {
    // A forbidden pair gets kNever whatever its stored weight, and the edge loop below skips it,
    // so that weight gets no gradient from the marginals.
    for (size_t b = 0; b < kTags; ++b) trans[a][b] = MayFollow(a, b) ? m.trans[a * kTags + b] : kNever;
  }
  // Trained on the paths decoding may take (word edges) when masked.
  const std::vector<TagMask> masks = options.masked ? EdgeMasks(ex.piece) : std::vector<TagMask>();
  // No masks means that every tag is allowed. Otherwise bit tag of masks[t] decides for character
  // t.
  auto allowed = [&](size_t t, size_t tag) { return masks.empty() || (masks[t] >> tag & 1u) != 0; };
  // alpha[t, j] sums the paths up to t that end in tag j, with the score of t counted. beta[t, j]
  // sums what follows t, without it. Their sum therefore counts each score once. Rows here are
  // kTags wide, while those of scores are kTagStride wide.
  std::vector<double> alpha(n * kTags), beta(n * kTags);
  double tmp[kTags];
  for (size_t j = 0; j < kTags; ++j) {
    alpha[j] = MayStart(j) && allowed(0, j) ? m.start[j] + double{scores[j]} : kNever;
  }
  for (size_t t = 1; t < n; ++t) {
    for (size_t j = 0; j < kTags; ++j) {
      for (size_t i = 0; i < kTags; ++i) tmp[i] = alpha[(t - 1) * kTags + i] + trans[i][j];
      alpha[t * kTags + j] = allowed(t, j) ? LogSumExp(tmp, kTags) + scores[t * kTagStride + j] : kNever;
    }
  }
  for (size_t j = 0; j < kTags; ++j) {
    beta[(n - 1) * kTags + j] = MayEnd(j) && allowed(n - 1, j) ? double{m.end[j]} : kNever;
    tmp[j] = alpha[(n - 1) * kTags + j] + beta[(n - 1) * kTags + j];
  }
  const double log_z = LogSumExp(tmp, kTags);
  // The test comes before the decrement, so the unsigned t runs from n - 2 down to 0: for n = 3 it
  // takes 1 and 0, and for n = 1 the body does not run.
  for (size_t t = n - 1; t-- > 0;) {
    for (size_t i = 0; i < kTags; ++i) {
      for (size_t j = 0; j < kTags; ++j) {
        tmp[j] = trans[i][j] + scores[(t + 1) * kTagStride + j] + beta[(t + 1) * kTags + j];
      }
      beta[t * kTags + i] = allowed(t, i) ? LogSumExp(tmp, kTags) : kNever;
    }
  }
  // Masked training must use the gold rounded to words. An exact span may cut through a word, and
  // its path would then be one that log_z does not count.
  const std::vector<uint8_t>& y = options.masked ? ex.word_gold : ex.gold;
  double gold = m.start[y[0]] + double{m.end[y[n - 1]]};
  for (size_t t = 0; t < n; ++t) gold += scores[t * kTagStride + y[t]];
  for (size_t t = 1; t < n; ++t) gold += trans[y[t - 1]][y[t]];

  std::vector<float> d_scores(n * kTagStride, 0.0f);
  for (size_t t = 0; t < n; ++t) {
    for (size_t j = 0; j < kTags; ++j) {
      const double a = alpha[t * kTags + j];
      // The probability of tag j at character t over all allowed paths. With the gold's 1 taken
      // off below it is the loss's gradient: a gold tag at 0.7 gets -0.3, another at 0.2 gets
      // +0.2, so a step downhill raises the gold.
      const double p = a <= kNever / 2 ? 0.0 : std::exp(a + beta[t * kTags + j] - log_z);
      d_scores[t * kTagStride + j] = static_cast<float>(p);
    }
    d_scores[t * kTagStride + y[t]] -= 1.0f;
  }
  // Node marginals of the first and last characters, less the gold, are the
  // start and end weights' gradients; the edge marginals give the transitions'.
  for (size_t j = 0; j < kTags; ++j) {
    g->start[j] += d_scores[j];
    g->end[j] += d_scores[(n - 1) * kTagStride + j];
  }
  for (size_t t = 1; t < n; ++t) {
    for (size_t i = 0; i < kTags; ++i) {
      const double a = alpha[(t - 1) * kTags + i];
      if (a <= kNever / 2) continue;
      for (size_t j = 0; j < kTags; ++j) {
        if (trans[i][j] <= kNever / 2) continue;
        // Log probability that a path has tag i at t - 1 and j at t. Each pair's gradient is its
        // expected count over the paths less its count in the gold path.
        const double e = a + trans[i][j] + scores[t * kTagStride + j] + beta[t * kTags + j] - log_z;
        g->trans[i * kTags + j] += static_cast<float>(std::exp(e));
      }
    }
    g->trans[y[t - 1] * kTags + y[t]] -= 1.0f;
  }

  // The emission and the features.
  const float* states = dropped.data();
  // The gradient for the states as the GRUs gave them. The mask's factor is applied on the way
  // back, so a dropped state receives none from the emission.
  std::vector<float> d_states(n * kStateWidth, 0.0f);
  for (size_t t = 0; t < n; ++t) {
    const float* de = d_scores.data() + t * kTagStride;
    for (size_t q = 0; q < kStateWidth; ++q) {
      const float s = states[t * kStateWidth + q];
      float* gw = g->emis_w.data() + q * kTagStride;
      const float* w = m.emis_w.data() + q * kTagStride;
      float back = 0;
      for (size_t j = 0; j < kTags; ++j) {
        gw[j] += s * de[j];
        back += de[j] * w[j];
      }
      d_states[t * kStateWidth + q] = back * state_mask[t * kStateWidth + q];
    }
    for (size_t j = 0; j < kTags; ++j) g->emis_b[j] += de[j];
    if (options.sparse) {
      for (uint32_t f = 0; f < m.templates; ++f) {
        const float scale = feature_scale.empty() ? 1.0f : feature_scale[t * m.templates + f];
        // A dropped feature took no part in the score, so its row gets no gradient. Characters
        // that share a row add up in it.
        if (scale == 0.0f) continue;
        float* row = g->sparse.data() + size_t{ex.features[t * m.templates + f]} * kTagStride;
        for (size_t j = 0; j < kTags; ++j) row[j] += scale * de[j];
      }
    }
  }
  // The emission's and the CRF's gradients are complete here. With the GRUs frozen, the costly
  // rest is skipped and g's projection and GRU arrays stay untouched, for which Train sets a rate
  // of 0.
  if (!options.tune_gru) return log_z - gold;

  // Backpropagation through both GRUs, recomputing each step's gates.
  std::vector<float> d_proj(n * kProjWidth, 0.0f);
  // One row per character is gathered here, so that each weight matrix gets its gradient from one
  // product after the loop.
  std::vector<float> h_prev_all(n * H), d_gates_all(n * 2 * H), reset_h_all(n * H), d_cand_all(n * H);
  std::vector<float> wg_t(2 * H * H), wc_t(H * H), gates(2 * H), cand(H), back(2 * H);
  std::vector<float> dh(H), dh_prev(H), zero(H, 0.0f);
  for (int dir = 0; dir < 2; ++dir) {
    const float* w = m.gru[dir].data();
    // Gradients flow back through the transposed weights. The GRU's array holds the H by 2H gate
    // matrix first, then the H by H candidate matrix at offset 2 * H * H.
    Transpose(w, H, 2 * H, 2 * H, wg_t.data());
    Transpose(w + 2 * H * H, H, H, H, wc_t.data());
    std::fill(dh.begin(), dh.end(), 0.0f);
    for (size_t step = n; step-- > 0;) {
      // step counts in the direction's own time and pos is the character: for n = 4, step 3 is
      // character 3 going forward and character 0 going backward. Steps run from last to first,
      // since each needs the gradient of its successor.
      const size_t pos = dir == 0 ? step : n - 1 - step;
      // The state before this step is the left neighbour's going forward and the right neighbour's
      // going backward, or zero at the first step. It comes from the undropped trace, because the
      // state mask touches the emission alone.
      const float* h_prev = step == 0 ? zero.data()
                                      : trace.states.data() +
                                            (dir == 0 ? pos - 1 : pos + 1) * kStateWidth + dir * H;
      const float* p = trace.proj.data() + pos * kProjWidth + dir * kGates;
      // dh already holds what the following step sent back, and the share from this character's
      // own emission joins it.
      for (size_t q = 0; q < H; ++q) dh[q] += d_states[pos * kStateWidth + dir * H + q];
      k.gemm(1, H, 2 * H, h_prev, H, w, 2 * H, nullptr, gates.data(), 2 * H);
      float u[H], r[H], rh[H], c[H], du_live[H], dr_live[H];
      for (size_t q = 0; q < H; ++q) {
        du_live[q] = SigmoidLive(p[q] + gates[q]) ? 1.0f : 0.0f;
        dr_live[q] = SigmoidLive(p[H + q] + gates[H + q]) ? 1.0f : 0.0f;
        u[q] = Sigmoid(p[q] + gates[q]);
        r[q] = Sigmoid(p[H + q] + gates[H + q]);
        rh[q] = r[q] * h_prev[q];
      }
      k.gemm(1, H, H, rh, H, w + 2 * H * H, H, nullptr, cand.data(), H);
      float* d_gates = d_gates_all.data() + pos * 2 * H;
      float* d_cand = d_cand_all.data() + pos * H;
      for (size_t q = 0; q < H; ++q) {
        c[q] = Tanh(p[2 * H + q] + cand[q]);
        // The step computes h = (1 - u) * h_prev + u * c, and these lines are its derivatives.
        // With dh = 2, u = 0.25, c = 0.5 and h_prev = 0.1, the candidate's input gets 0.375,
        // h_prev gets 1.5 directly and the update gate's input gets 0.15.
        d_cand[q] = dh[q] * u[q] * (1.0f - c[q] * c[q]);
        dh_prev[q] = dh[q] * (1.0f - u[q]);
        d_gates[q] = dh[q] * (c[q] - h_prev[q]) * u[q] * (1.0f - u[q]) * du_live[q];
      }
      // Through the candidate's product with r ⊙ h.
      k.gemm(1, H, H, d_cand, H, wc_t.data(), H, nullptr, back.data(), H);
      for (size_t q = 0; q < H; ++q) {
        // back is the gradient of the product r * h_prev. Times h_prev it goes to the reset gate,
        // times r to the previous state.
        d_gates[H + q] = back[q] * h_prev[q] * r[q] * (1.0f - r[q]) * dr_live[q];
        dh_prev[q] += back[q] * r[q];
      }
      // Needs both halves of d_gates, so it must follow the reset gate's loop. The previous
      // state's gradient is then complete: the direct carry, the path through the candidate and
      // this one through the gates.
      k.gemm(1, 2 * H, H, d_gates, 2 * H, wg_t.data(), H, nullptr, back.data(), H);
      for (size_t q = 0; q < H; ++q) dh[q] = dh_prev[q] + back[q];
      float* dp = d_proj.data() + pos * kProjWidth + dir * kGates;
      // The projection is added to the gate and candidate inputs, so its gradient equals theirs
      // and is copied as it is: update, reset, then candidate.
      std::memcpy(dp, d_gates, 2 * H * sizeof(float));
      std::memcpy(dp + 2 * H, d_cand, H * sizeof(float));
      std::memcpy(h_prev_all.data() + pos * H, h_prev, H * sizeof(float));
      std::memcpy(reset_h_all.data() + pos * H, rh, H * sizeof(float));
    }
    // The weights' gradients: sums of outer products over the steps.
    std::vector<float> a_t(H * n), sum(2 * H * H);
    Transpose(h_prev_all.data(), n, H, H, a_t.data());
    // H by n times n by 2H gives the gate matrix's gradient. The candidate's below uses the reset
    // states instead, since those were its input.
    k.gemm(H, n, 2 * H, a_t.data(), n, d_gates_all.data(), 2 * H, nullptr, sum.data(), 2 * H);
    float* gw = g->gru[dir].data();
    for (size_t i = 0; i < 2 * H * H; ++i) gw[i] += sum[i];
    Transpose(reset_h_all.data(), n, H, H, a_t.data());
    k.gemm(H, n, H, a_t.data(), n, d_cand_all.data(), H, nullptr, sum.data(), H);
    for (size_t i = 0; i < H * H; ++i) gw[2 * H * H + i] += sum[i];
  }
  std::vector<float> x_t(kInputWidth * n), sum(kInputWidth * kProjWidth);
  // Uses the inputs after dropout, the ones the forward pass saw, so a dropped input adds nothing
  // to its weights.
  Transpose(inputs.data(), n, kInputWidth, kInputWidth, x_t.data());
  k.gemm(kInputWidth, n, kProjWidth, x_t.data(), n, d_proj.data(), kProjWidth, nullptr, sum.data(),
         kProjWidth);
  for (size_t i = 0; i < sum.size(); ++i) g->proj_w[i] += sum[i];
  for (size_t t = 0; t < n; ++t) {
    for (size_t j = 0; j < kProjWidth; ++j) g->proj_b[j] += d_proj[t * kProjWidth + j];
  }
  return log_z - gold;
}

// Makes copies of each sentence in which a gold name is replaced, with probability p, by one of
// the same type from the pool. Positions count characters, so the text is handled as code points
// and encoded again at the end. The same seed and input give the same result.
std::vector<GoldSentence> SwapEntities(const std::vector<const GoldSentence*>& sentences,
                                       const std::vector<const GoldSentence*>& pool, int copies,
                                       double p, uint64_t seed) {
  auto chars_of = [](const std::string& text) {
    std::u32string out;
    for (size_t pos = 0; pos < text.size();) {
      char32_t cp;
      pos += DecodeChar(text, pos, Encoding::kUtf8, &cp);
      out.push_back(cp);
    }
    return out;
  };
  // Distinct names in a fixed order, so that a rare name is drawn as often as
  // a common one: what the held-out text brings is mostly names not seen.
  std::set<std::u32string> distinct[kTypes];
  for (const GoldSentence* s : pool) {
    const std::u32string chars = chars_of(s->text);
    for (const Span& span : s->gold) {
      if (span.type < kTypes && span.end <= chars.size()) {
        distinct[span.type].insert(chars.substr(span.begin, span.end - span.begin));
      }
    }
  }
  std::vector<std::u32string> names[kTypes];
  for (size_t t = 0; t < kTypes; ++t) names[t].assign(distinct[t].begin(), distinct[t].end());
  Rng rng(seed);
  std::vector<GoldSentence> out;
  for (int c = 0; c < copies; ++c) {
    for (const GoldSentence* s : sentences) {
      const std::u32string chars = chars_of(s->text);
      std::u32string text;
      GoldSentence copy;
      size_t at = 0;
      for (const Span& span : s->gold) {
        // Spans must come in order and not overlap. One that starts before the end of the last
        // span taken, or runs past the text, gets no label in the copy.
        if (span.type >= kTypes || span.begin < at || span.end > chars.size()) continue;
        text.append(chars, at, span.begin - at);
        // Both numbers are drawn even if the name stays, so the later draws do not depend on p or
        // on whether a list is empty.
        const double dice = rng.Uniform();
        const uint64_t pick = rng.Next();
        const std::vector<std::u32string>& list = names[span.type];
        const std::u32string name = dice < p && !list.empty() ? list[pick % list.size()]
                                                              : chars.substr(span.begin, span.end - span.begin);
        // The span is measured in the new text: if a name at [3, 5) is replaced by one of four
        // characters it becomes [3, 7), and all that follows moves by 2.
        copy.gold.push_back({text.size(), text.size() + name.size(), span.type});
        text += name;
        at = span.end;
      }
      text.append(chars, at, std::u32string::npos);
      for (char32_t cp : text) AppendUtf8(cp, &copy.text);
      out.push_back(std::move(copy));
    }
  }
  return out;
}

// Replaces the gold of every non-empty example by the model's own reading and returns those it is
// sure enough of. The pointers lead into *examples, which must outlive them and not be resized.
std::vector<const Example*> PseudoLabel(const EntityModel& model, double min_confidence,
                                        std::vector<Example>* examples) {
  // Just the loss is wanted, so the feature and GRU gradients are turned off. What still gathers
  // in scratch is not read.
  TrainOptions forward_only;
  forward_only.sparse = false;
  forward_only.tune_gru = false;
  EntityModel scratch;
  scratch.Resize(model.buckets, model.templates);
  std::vector<const Example*> kept;
  std::vector<float> scores;
  std::vector<uint8_t> tags;
  for (Example& ex : *examples) {
    if (ex.n == 0) continue;
    // The baseline kernels: these readings train the next model, whose bytes
    // must not depend on the CPU.
    ScoreEntityTags(model, network::BaselineKernels(), ex.first_states.data(), ex.n,
                    ex.features.data(), &scores);
    const std::vector<TagMask> masks = EdgeMasks(ex.piece);
    tags.resize(ex.n);
    DecodeEntityTags(model, scores.data(), ex.n, masks.data(), tags.data());
    const std::vector<const char*> word_tags =
        WordTags(SpansOfTags(tags.data(), ex.n), ex.piece.word_begin, ex.piece.word_end);
    ex.gold_spans = SpansOfWordTags(word_tags, ex.piece.word_begin, ex.piece.word_end);
    GoldTags(ex.gold_spans, ex.n, &ex.gold);
    // The spans already lie on word edges, so the exact and the word reading are the same.
    ex.word_gold = ex.gold;
    const double loss = LossAndGradient(model, ex, forward_only, &scratch);
    // The loss is a negative log probability, so exp(-loss) is the model's probability for its
    // whole reading: a loss of 0.105 is about 0.90. One doubtful place lowers it for the entire
    // sentence.
    if (std::exp(-loss) >= min_confidence) kept.push_back(&ex);
  }
  return kept;
}

// Collects the gold names as character strings, without their types. Evaluate therefore counts a
// name as seen even if it was seen under another type.
NameSet GoldNames(const std::vector<const Example*>& examples) {
  NameSet names;
  for (const Example* ex : examples) {
    for (const Span& s : ex->gold_spans) names.insert(ex->piece.chars.substr(s.begin, s.end - s.begin));
  }
  return names;
}

// Minimises the summed loss with Adam and changes *model in place. after_epoch, if set, is called
// after each epoch with the weights that would be the result if training stopped there.
void Train(const std::vector<const Example*>& train, const TrainOptions& options, EntityModel* model,
           const std::function<void(int, const EntityModel&)>& after_epoch) {
  EntityModel grad, first, second, sum, averaged;
  grad.Resize(model->buckets, model->templates);
  if (options.average) sum.Resize(model->buckets, model->templates);
  first.Resize(model->buckets, model->templates);
  second.Resize(model->buckets, model->templates);
  const std::vector<size_t> sizes = Sizes(*model);
  // Which arrays learn, and how fast: the BiGRU (0-3) only when tuned, the
  // feature table (6) at its own rate when used.
  std::vector<float> rates(sizes.size(), options.learning_rate);
  if (!options.tune_gru) rates[0] = rates[1] = rates[2] = rates[3] = 0.0f;
  rates[6] = options.sparse ? options.sparse_learning_rate : 0.0f;
  const double beta1 = 0.9, beta2 = 0.999, eps = 1e-8;
  uint64_t steps = 0;
  std::vector<const Example*> order = train;
  // The altered seed gives the shuffle a different sequence from the one InitialModel draws its
  // weights from.
  Rng rng(options.seed ^ 0x5EEDull);
  for (int epoch = 1; epoch <= options.epochs; ++epoch) {
    // A Fisher-Yates shuffle. It works on the order the last epoch left, so each epoch's order
    // depends on those before it.
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[rng.Next() % i]);
    for (size_t b = 0; b < order.size(); b += options.batch) {
      // Clears the last batch's sums, as LossAndGradient only adds.
      grad.Resize(model->buckets, model->templates);
      for (size_t e = b; e < std::min(order.size(), b + options.batch); ++e) {
        // Each example gets a noise of its own as long as a batch holds at most 4096: at step 2
        // the third example adds 2 * 4096 + 2 + 1 = 8195. The 1 keeps the first example of seed 0
        // from getting 0, which would mean no dropout.
        LossAndGradient(*model, *order[e], options, &grad,
                        options.seed * 0x9E3779B97F4A7C15ull + steps * 4096 + (e - b) + 1);
      }
      ++steps;
      // Corrects for the moments starting at zero. At step 1, c1 is 0.1 and c2 0.001, so the rate
      // is scaled by about 0.316 while the moments' ratio is about 3.16, and the first move is
      // about the learning rate itself.
      const double c1 = 1 - std::pow(beta1, static_cast<double>(steps));
      const double c2 = 1 - std::pow(beta2, static_cast<double>(steps));
      const std::vector<float*> params = Arrays(model), grads = Arrays(&grad), m1 = Arrays(&first),
                                m2 = Arrays(&second);
      for (size_t a = 0; a < params.size(); ++a) {
        if (rates[a] == 0.0f) continue;
        const float step = static_cast<float>(rates[a] * std::sqrt(c2) / c1);
        for (size_t i = 0; i < sizes[a]; ++i) {
          const float gi = grads[a][i];
          // With no gradient and no momentum the weight would not move. This passes over feature
          // rows that no example has touched yet.
          if (gi == 0.0f && m1[a][i] == 0.0f) continue;
          m1[a][i] = static_cast<float>(beta1 * m1[a][i] + (1 - beta1) * gi);
          m2[a][i] = static_cast<float>(beta2 * m2[a][i] + (1 - beta2) * gi * gi);
          params[a][i] -= step * m1[a][i] / (std::sqrt(m2[a][i]) + static_cast<float>(eps));
        }
      }
      if (options.average) {
        // Adds the weights after each step. steps counts over all epochs, so the average covers
        // the whole training and not just the last epoch.
        const std::vector<float*> totals = Arrays(&sum);
        for (size_t a = 0; a < params.size(); ++a) {
          for (size_t i = 0; i < sizes[a]; ++i) totals[a][i] += params[a][i];
        }
      }
    }
    if (options.average) {
      // A copy, so that training goes on from the unaveraged weights, which must not be replaced
      // before the last epoch is done.
      averaged = *model;
      const std::vector<float*> out = Arrays(&averaged), totals = Arrays(&sum);
      for (size_t a = 0; a < out.size(); ++a) {
        for (size_t i = 0; i < sizes[a]; ++i) out[a][i] = totals[a][i] / static_cast<float>(steps);
      }
    }
    if (after_epoch) after_epoch(epoch, options.average ? averaged : *model);
  }
  if (options.average) *model = averaged;
}

// Scores the mean of the models against the gold spans. If seen and unseen are both given, *unseen
// also gathers the result for names not in seen. It is added to, not cleared.
Score Evaluate(const std::vector<const EntityModel*>& models, const std::vector<const Example*>& examples,
               const NameSet* seen, Score* unseen) {
  Score score;
  if (models.empty()) return score;
  // The CRF weights averaged as the emissions are, as the recogniser does.
  std::vector<EntityModel> copies;
  for (const EntityModel* m : models) copies.push_back(*m);
  const EntityModel crf = AveragedCrf(copies);
  const float share = 1.0f / static_cast<float>(models.size());
  std::vector<float> scores, sum;
  std::vector<uint8_t> tags;
  // Reads seen without a test, so it may be called only where seen is known not to be null, as at
  // the end of the loop.
  auto unseen_only = [&](const Example& ex, const std::vector<Span>& spans) {
    std::vector<Span> out;
    for (const Span& s : spans) {
      if (seen->count(ex.piece.chars.substr(s.begin, s.end - s.begin)) == 0) out.push_back(s);
    }
    return out;
  };
  for (const Example* e : examples) {
    const Example& ex = *e;
    sum.assign(ex.n * kTagStride, 0.0f);
    for (const EntityModel* m : models) {
      ScoreEntityTags(*m, network::FastKernels(), ex.first_states.data(), ex.n, ex.features.data(),
                      &scores);
      // Adds each model's share to the mean: scores of 1, 2 and 6 from three models give 3.
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += share * scores[i];
    }
    const std::vector<TagMask> masks = EdgeMasks(ex.piece);
    tags.resize(ex.n);
    DecodeEntityTags(crf, sum.data(), ex.n, masks.data(), tags.data());
    const std::vector<const char*> word_tags =
        WordTags(SpansOfTags(tags.data(), ex.n), ex.piece.word_begin, ex.piece.word_end);
    const std::vector<Span> predicted = SpansOfWordTags(word_tags, ex.piece.word_begin, ex.piece.word_end);
    // The prediction lies on word edges, but the gold is the exact annotation. An entity that cuts
    // through a word therefore stays in the count as it was annotated.
    score.Add(ex.gold_spans, predicted);
    if (seen != nullptr && unseen != nullptr) unseen->Add(unseen_only(ex, ex.gold_spans), unseen_only(ex, predicted));
  }
  return score;
}

}  // namespace quorl::entities
