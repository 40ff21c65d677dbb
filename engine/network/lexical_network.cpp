#include "engine/network/lexical_network.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

#include "engine/core/file_io.h"
#include "engine/network/char_vocabulary.h"
#include "engine/network/tensor_file.h"

namespace quorl {
namespace {

using network::KernelSet;
constexpr size_t H = network::kHidden;
constexpr size_t kEmbRows = 20941;
constexpr size_t kEmb = 128;
constexpr size_t kGates = 3 * H;
constexpr size_t kProj = 2 * kGates;  // forward and reverse projections side by side
constexpr size_t kState = LexicalNetwork::kStateWidth;
constexpr size_t kLabels = LexicalNetwork::kLabels;
constexpr size_t kEmisWidth = 64;  // the emission padded to whole vectors

struct Weights {
  std::vector<float> emb;        // kEmbRows × kEmb
  std::vector<float> proj_w[2];  // layer k: input width × kProj
  std::vector<float> proj_b[2];  // kProj: the fc bias plus the GRU's own
  std::vector<float> gru[4];     // as saved: [H×2H] gates then [H×H] candidate
  std::vector<float> emis_w;     // kState × kEmisWidth, zero past kLabels
  std::vector<float> emis_b;     // kEmisWidth
  std::vector<float> start, end, trans;  // kLabels, kLabels, kLabels × kLabels
};

// Sequences (or one chunk of one) laid end to end, longest first, as one block
// of rows.
struct Group {
  std::vector<const char32_t*> text;
  std::vector<size_t> length, offset;
  size_t rows = 0;
  void Clear() {
    text.clear();
    length.clear();
    offset.clear();
    rows = 0;
  }
  void Add(const char32_t* t, size_t n) {
    text.push_back(t);
    length.push_back(n);
    offset.push_back(rows);
    rows += n;
  }
};

// How far ComputeGroup goes.
enum class Depth {
  kForward0,           // the first layer's forward GRU
  kLayer0Reverse1,     // the first layer, then the second layer's reverse GRU
  kFull,               // everything up to the emission
};

struct Scratch {
  std::vector<float> x;     // embeddings, then the second layer's output (rows × kState)
  std::vector<float> p;     // projections (rows × kProj)
  std::vector<float> out0;  // the first layer's output (rows × kState)
  std::vector<float> emis;  // rows × kEmisWidth
  std::vector<float> gru;   // GRU step scratch
  std::vector<float> h;     // GRU states, one row per sequence
  std::vector<const float*> p_rows;
  std::vector<float*> out_rows;
  std::vector<uint8_t> back;  // Viterbi back-pointers of one sequence
  std::vector<float> zero;
  void Reserve(size_t rows) {
    x.resize(rows * kState);
    p.resize(rows * kProj);
    out0.resize(rows * kState);
    emis.resize(rows * kEmisWidth);
    gru.resize(rows * network::kGruScratchPerRow);
    h.resize(rows * H);
    p_rows.resize(rows);
    out_rows.resize(rows);
    back.resize(rows * kLabels);
    zero.assign(rows * H, 0.0f);
  }
};

}  // namespace

struct LexicalNetwork::Impl {
  Weights w;
  CharVocabulary vocab;
  LabelSet labels;

  // Runs GRU `which` over every sequence of the group, reading its projection
  // at column p_col of scratch->p and writing its states at column out_col of
  // out (stride kState). h0 (one row per sequence) gives the starting states
  // and receives the final ones.
  void Gru(const KernelSet& k, const Group& g, size_t which, bool reverse, size_t p_col,
           float* out, size_t out_col, float* h0, Scratch* s) const {
    const size_t n = g.length.size();
    std::memcpy(s->h.data(), h0, n * H * sizeof(float));
    size_t active = n;
    for (size_t t = 0; active > 0; ++t) {
      while (active > 0 && g.length[active - 1] <= t) --active;
      if (active == 0) break;
      for (size_t i = 0; i < active; ++i) {
        const size_t pos = g.offset[i] + (reverse ? g.length[i] - 1 - t : t);
        s->p_rows[i] = s->p.data() + pos * kProj + p_col;
        s->out_rows[i] = out + pos * kState + out_col;
      }
      k.gru_step(active, w.gru[which].data(), s->p_rows.data(), s->h.data(), s->out_rows.data(),
                 s->gru.data());
    }
    std::memcpy(h0, s->h.data(), n * H * sizeof(float));
  }

  // The layers over a group; states[0..3] are the starting states of the
  // four GRUs (one row per sequence), replaced by their final states.
  void ComputeGroup(const KernelSet& k, const Group& g, Depth depth, float* const states[4],
                    Scratch* s) const {
    float* x = s->x.data();
    for (size_t i = 0; i < g.length.size(); ++i) {
      for (size_t t = 0; t < g.length[i]; ++t) {
        const uint32_t id = vocab.Id(g.text[i][t]);
        std::memcpy(x + (g.offset[i] + t) * kEmb, w.emb.data() + size_t{id} * kEmb,
                    kEmb * sizeof(float));
      }
    }
    k.gemm(g.rows, kEmb, kProj, x, kEmb, w.proj_w[0].data(), kProj, w.proj_b[0].data(),
           s->p.data(), kProj);
    Gru(k, g, 0, false, 0, s->out0.data(), 0, states[0], s);
    if (depth == Depth::kForward0) return;
    Gru(k, g, 1, true, kGates, s->out0.data(), H, states[1], s);
    k.gemm(g.rows, kState, kProj, s->out0.data(), kState, w.proj_w[1].data(), kProj,
           w.proj_b[1].data(), s->p.data(), kProj);
    Gru(k, g, 3, true, kGates, x, H, states[3], s);
    if (depth == Depth::kLayer0Reverse1) return;
    Gru(k, g, 2, false, 0, x, 0, states[2], s);
    k.gemm(g.rows, kState, kEmisWidth, x, kState, w.emis_w.data(), kEmisWidth, w.emis_b.data(),
           s->emis.data(), kEmisWidth);
  }

  // Viterbi's forward sweep over n rows of emissions. alpha holds the scores
  // before the first row (ignored when first is true, the start weights then
  // apply) and receives those after the last; back gets n × kLabels pointers.
  void Forward(const KernelSet& k, const float* emis, size_t n, bool first, float* alpha,
               uint8_t* back) const {
    float next[kLabels];
    for (size_t t = 0; t < n; ++t) {
      const float* e = emis + t * kEmisWidth;
      if (t == 0 && first) {
        for (size_t i = 0; i < kLabels; ++i) alpha[i] = w.start[i] + e[i];
        std::memset(back, 0, kLabels);
        continue;
      }
      k.viterbi_step(kLabels, alpha, w.trans.data(), e, next, back + t * kLabels);
      std::memcpy(alpha, next, sizeof next);
    }
  }

  uint8_t BestFinal(const float* alpha) const {
    size_t best = 0;
    for (size_t i = 1; i < kLabels; ++i) {
      if (alpha[i] + w.end[i] > alpha[best] + w.end[best]) best = i;
    }
    return static_cast<uint8_t>(best);
  }

  // Walks the back-pointers from the last row's label; returns the label of
  // the row before the first (meaningful when the sweep did not start there).
  static uint8_t Backtrack(const uint8_t* back, size_t n, uint8_t last, uint8_t* labels) {
    uint8_t label = last;
    for (size_t t = n; t-- > 0;) {
      labels[t] = label;
      label = back[t * kLabels + label];
    }
    return label;
  }

  void CopyRows(const Scratch& s, size_t row, size_t n, const NetworkRequest& request,
                size_t out_row, NetworkOutput* output) const {
    for (size_t t = 0; t < n; ++t) {
      if (request.emissions) {
        std::memcpy(output->emissions.data() + (out_row + t) * kLabels,
                    s.emis.data() + (row + t) * kEmisWidth, kLabels * sizeof(float));
      }
      if (request.states) {
        std::memcpy(output->states.data() + (out_row + t) * kState, s.x.data() + (row + t) * kState,
                    kState * sizeof(float));
      }
      if (request.first_states) {
        std::memcpy(output->first_states.data() + (out_row + t) * kState,
                    s.out0.data() + (row + t) * kState, kState * sizeof(float));
      }
    }
  }

  // One sequence longer than a group, in chunks: each GRU's state at every
  // chunk edge is found by sweeps that keep only those edges, then every
  // chunk is computed again from its edges, last first, so that Viterbi's
  // back-pointers are needed for one chunk at a time.
  void RunLong(const KernelSet& k, const char32_t* text, size_t n, size_t chunk_chars,
               const NetworkRequest& request, size_t out_row, NetworkOutput* output,
               Scratch* s) const {
    const size_t chunks = (n + chunk_chars - 1) / chunk_chars;
    std::vector<float> f0(chunks * H), r0(chunks * H), f1(chunks * H), r1(chunks * H);
    std::vector<float> alpha_at(chunks * kLabels);
    std::vector<float> carry0(H, 0.0f), carry1(H, 0.0f), copy0(H), copy1(H), copy2(H), copy3(H);
    Group g;
    auto chunk = [&](size_t c) {
      g.Clear();
      const size_t begin = c * chunk_chars;
      g.Add(text + begin, std::min(n - begin, chunk_chars));
    };
    auto set = [&](float* dst, const float* src) { std::memcpy(dst, src, H * sizeof(float)); };
    // The first layer's forward states, left to right.
    for (size_t c = 0; c < chunks; ++c) {
      set(f0.data() + c * H, carry0.data());
      chunk(c);
      float* states[4] = {carry0.data(), copy1.data(), copy2.data(), copy3.data()};
      ComputeGroup(k, g, Depth::kForward0, states, s);
    }
    // The reverse states of both layers, right to left.
    std::fill(carry0.begin(), carry0.end(), 0.0f);
    for (size_t c = chunks; c-- > 0;) {
      set(r0.data() + c * H, carry0.data());
      set(r1.data() + c * H, carry1.data());
      set(copy0.data(), f0.data() + c * H);
      chunk(c);
      float* states[4] = {copy0.data(), carry0.data(), copy2.data(), carry1.data()};
      ComputeGroup(k, g, Depth::kLayer0Reverse1, states, s);
    }
    // The second layer's forward states and Viterbi's scores, left to right.
    std::fill(carry1.begin(), carry1.end(), 0.0f);
    std::vector<float> alpha(kLabels);
    for (size_t c = 0; c < chunks; ++c) {
      set(f1.data() + c * H, carry1.data());
      std::memcpy(alpha_at.data() + c * kLabels, alpha.data(), kLabels * sizeof(float));
      set(copy0.data(), f0.data() + c * H);
      set(copy1.data(), r0.data() + c * H);
      set(copy3.data(), r1.data() + c * H);
      chunk(c);
      float* states[4] = {copy0.data(), copy1.data(), carry1.data(), copy3.data()};
      ComputeGroup(k, g, Depth::kFull, states, s);
      Forward(k, s->emis.data(), g.rows, c == 0, alpha.data(), s->back.data());
    }
    // Every chunk again from its edges, right to left, for the labels.
    uint8_t last = BestFinal(alpha.data());
    for (size_t c = chunks; c-- > 0;) {
      set(copy0.data(), f0.data() + c * H);
      set(copy1.data(), r0.data() + c * H);
      set(copy2.data(), f1.data() + c * H);
      set(copy3.data(), r1.data() + c * H);
      chunk(c);
      float* states[4] = {copy0.data(), copy1.data(), copy2.data(), copy3.data()};
      ComputeGroup(k, g, Depth::kFull, states, s);
      std::memcpy(alpha.data(), alpha_at.data() + c * kLabels, kLabels * sizeof(float));
      Forward(k, s->emis.data(), g.rows, c == 0, alpha.data(), s->back.data());
      const size_t row = out_row + c * chunk_chars;
      if (request.labels) {
        last = Backtrack(s->back.data(), g.rows, last, output->labels.data() + row);
      }
      CopyRows(*s, 0, g.rows, request, row, output);
    }
  }
};

LexicalNetwork::LexicalNetwork() : impl_(std::make_unique<Impl>()) {}
LexicalNetwork::~LexicalNetwork() = default;

const LabelSet& LexicalNetwork::labels() const { return impl_->labels; }
uint32_t LexicalNetwork::CharId(char32_t cp) const { return impl_->vocab.Id(cp); }

Status LexicalNetwork::Load(const std::string& model_dir,
                            std::unique_ptr<const LexicalNetwork>* network, std::string* error) {
  network->reset();
  std::unique_ptr<LexicalNetwork> net(new LexicalNetwork());
  Weights& w = net->impl_->w;
  const std::string params = model_dir + "/model_baseline/";
  auto read = [&](const std::string& name, std::vector<int64_t> shape, std::vector<float>* v) {
    return ReadTensorFile(params + name, shape, v, error) == Status::kOk;
  };
  const int64_t h = static_cast<int64_t>(H);
  std::vector<float> fc_w[4], fc_b[4], gru_b[4], emis_w, emis_b, crf;
  if (!read("word_emb", {static_cast<int64_t>(kEmbRows), static_cast<int64_t>(kEmb)}, &w.emb)) {
    return Status::kPassUnavailable;
  }
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    const int64_t in = i < 2 ? static_cast<int64_t>(kEmb) : 2 * h;
    if (!read("fc_" + n + ".w_0", {in, 3 * h}, &fc_w[i]) ||
        !read("fc_" + n + ".b_0", {3 * h}, &fc_b[i]) ||
        !read("gru_" + n + ".w_0", {h, 3 * h}, &w.gru[i]) ||
        !read("gru_" + n + ".b_0", {1, 3 * h}, &gru_b[i])) {
      return Status::kPassUnavailable;
    }
  }
  const int64_t labels = static_cast<int64_t>(kLabels);
  if (!read("fc_4.w_0", {2 * h, labels}, &emis_w) || !read("fc_4.b_0", {labels}, &emis_b) ||
      !read("crfw", {labels + 2, labels}, &crf)) {
    return Status::kPassUnavailable;
  }
  for (int layer = 0; layer < 2; ++layer) {
    const size_t in = layer == 0 ? kEmb : kState;
    const std::vector<float>& fwd = fc_w[2 * layer];
    const std::vector<float>& rev = fc_w[2 * layer + 1];
    w.proj_w[layer].resize(in * kProj);
    for (size_t q = 0; q < in; ++q) {
      std::copy_n(fwd.data() + q * kGates, kGates, w.proj_w[layer].data() + q * kProj);
      std::copy_n(rev.data() + q * kGates, kGates, w.proj_w[layer].data() + q * kProj + kGates);
    }
    w.proj_b[layer].resize(kProj);
    for (size_t j = 0; j < kGates; ++j) {
      w.proj_b[layer][j] = fc_b[2 * layer][j] + gru_b[2 * layer][j];
      w.proj_b[layer][kGates + j] = fc_b[2 * layer + 1][j] + gru_b[2 * layer + 1][j];
    }
  }
  w.emis_w.assign(kState * kEmisWidth, 0.0f);
  for (size_t q = 0; q < kState; ++q) {
    std::copy_n(emis_w.data() + q * kLabels, kLabels, w.emis_w.data() + q * kEmisWidth);
  }
  w.emis_b.assign(kEmisWidth, 0.0f);
  std::copy_n(emis_b.data(), kLabels, w.emis_b.data());
  w.start.assign(crf.begin(), crf.begin() + kLabels);
  w.end.assign(crf.begin() + kLabels, crf.begin() + 2 * kLabels);
  w.trans.assign(crf.begin() + 2 * kLabels, crf.end());

  std::string text, why;
  const std::string word_dic = model_dir + "/word.dic";
  if (ReadWholeFile(word_dic, &text, error, kDataFileLimits) != Status::kOk) {
    return Status::kPassUnavailable;
  }
  if (net->impl_->vocab.Parse(text, kEmbRows, &why) != Status::kOk) {
    *error = word_dic + ": " + why;
    return Status::kPassUnavailable;
  }
  const std::string tag_dic = model_dir + "/tag.dic";
  if (ReadWholeFile(tag_dic, &text, error, kDataFileLimits) != Status::kOk) {
    return Status::kPassUnavailable;
  }
  if (net->impl_->labels.Parse(text, kLabels, &why) != Status::kOk) {
    *error = tag_dic + ": " + why;
    return Status::kPassUnavailable;
  }
  *network = std::move(net);
  return Status::kOk;
}

Status LexicalNetwork::Run(const std::vector<std::u32string_view>& sequences,
                           const NetworkRequest& request, NetworkOutput* output) const {
  return RunWith(network::FastKernels(), sequences, request, output);
}

Status LexicalNetwork::RunWith(const KernelSet& k, const std::vector<std::u32string_view>& sequences,
                               const NetworkRequest& request, NetworkOutput* output,
                               size_t group_chars) const {
  if (output == nullptr || group_chars == 0) return Status::kBadArgument;
  try {
    output->offsets.assign(sequences.size() + 1, 0);
    for (size_t i = 0; i < sequences.size(); ++i) {
      output->offsets[i + 1] = output->offsets[i] + sequences[i].size();
    }
    const size_t rows = output->offsets.back();
    output->labels.assign(request.labels ? rows : 0, 0);
    output->emissions.assign(request.emissions ? rows * kLabels : 0, 0.0f);
    output->states.assign(request.states ? rows * kState : 0, 0.0f);
    output->first_states.assign(request.first_states ? rows * kState : 0, 0.0f);
    if (rows == 0) return Status::kOk;

    // Longest first, so that a group's sequences run their GRU steps in
    // lockstep for as long as possible.
    std::vector<size_t> order(sequences.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return sequences[a].size() > sequences[b].size();
    });
    // Room for the largest group this call can make: a call on one short
    // sentence must not pay for clearing a thousand rows.
    Scratch s;
    s.Reserve(std::min(group_chars, rows));
    Group g;
    std::vector<size_t> members;
    std::vector<float> states[4];
    float alpha[kLabels];
    size_t i = 0;
    while (i < order.size() && !sequences[order[i]].empty()) {
      if (sequences[order[i]].size() > group_chars) {
        impl_->RunLong(k, sequences[order[i]].data(), sequences[order[i]].size(), group_chars,
                       request, output->offsets[order[i]], output, &s);
        ++i;
        continue;
      }
      g.Clear();
      members.clear();
      while (i < order.size() && !sequences[order[i]].empty() &&
             g.rows + sequences[order[i]].size() <= group_chars) {
        g.Add(sequences[order[i]].data(), sequences[order[i]].size());
        members.push_back(order[i]);
        ++i;
      }
      float* state_ptrs[4];
      for (int d = 0; d < 4; ++d) {
        states[d].assign(members.size() * H, 0.0f);
        state_ptrs[d] = states[d].data();
      }
      impl_->ComputeGroup(k, g, Depth::kFull, state_ptrs, &s);
      for (size_t m = 0; m < members.size(); ++m) {
        const size_t out_row = output->offsets[members[m]];
        if (request.labels) {
          impl_->Forward(k, s.emis.data() + g.offset[m] * kEmisWidth, g.length[m], true, alpha,
                         s.back.data());
          Impl::Backtrack(s.back.data(), g.length[m], impl_->BestFinal(alpha),
                          output->labels.data() + out_row);
        }
        impl_->CopyRows(s, g.offset[m], g.length[m], request, out_row, output);
      }
    }
  } catch (const std::bad_alloc&) {
    return Status::kInternal;
  }
  return Status::kOk;
}

}  // namespace quorl
