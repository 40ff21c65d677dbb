/*
 * Turns the lexical network's first-layer states and hashed feature rows into tag scores for each
 * character, then picks one tag path through them. Scoring projects each state, runs a forward and
 * a reverse GRU over the projection, maps the joined GRU states to tags and adds one table row per
 * template. The batched scorer takes the same steps on regrouped rows and puts the results back in
 * the caller's order. The decoder reads those scores, kTagStride apart, with optional masks of the
 * kind EdgeMask builds.
 */
#include "engine/entities/entity_scorer.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace quorl::entities {
namespace {

// Finite rather than infinite, so that sums still compare: a path with one forbidden step, near
// -1e30, beats one with two, near -2e30.
constexpr float kForbidden = -1e30f;

}  // namespace

void ScoreEntityTags(const EntityModel& m, const network::KernelSet& k, const float* first_states,
                     size_t n, const uint32_t* features, std::vector<float>* scores,
                     ScoreTrace* trace) {
  // Without a caller's trace the intermediate rows live in a local one, so the code below has a
  // single path.
  ScoreTrace local;
  ScoreTrace& t = trace != nullptr ? *trace : local;
  t.proj.resize(n * kProjWidth);
  t.states.resize(n * kStateWidth);
  scores->assign(n * kTagStride, 0.0f);
  if (n == 0) return;
  k.gemm(n, kInputWidth, kProjWidth, first_states, kInputWidth, m.proj_w.data(), kProjWidth,
         m.proj_b.data(), t.proj.data(), kProjWidth);
  std::vector<float> h(kHidden), gru_scratch(network::kGruScratchPerRow);
  for (int dir = 0; dir < 2; ++dir) {
    std::fill(h.begin(), h.end(), 0.0f);
    for (size_t step = 0; step < n; ++step) {
      const size_t pos = dir == 0 ? step : n - 1 - step;
      // Each projection row holds the forward GRU's gate inputs first and the reverse GRU's kGates
      // floats later. Output goes to row pos, not row step, so both states of a character lie side
      // by side for the emission.
      const float* p = t.proj.data() + pos * kProjWidth + dir * kGates;
      float* out = t.states.data() + pos * kStateWidth + dir * kHidden;
      k.gru_step(1, m.gru[dir].data(), &p, h.data(), &out, gru_scratch.data());
    }
  }
  k.gemm(n, kStateWidth, kTagStride, t.states.data(), kStateWidth, m.emis_w.data(), kTagStride,
         m.emis_b.data(), scores->data(), kTagStride);
  for (size_t pos = 0; pos < n; ++pos) {
    float* row = scores->data() + pos * kTagStride;
    for (uint32_t f = 0; f < m.templates; ++f) {
      // The row number is widened before multiplying, so a large table cannot wrap the product at
      // 32 bits.
      const float* w = m.sparse.data() + size_t{features[pos * m.templates + f]} * kTagStride;
      for (size_t tag = 0; tag < kTags; ++tag) row[tag] += w[tag];
    }
  }
}

void ScoreEntityTagsBatch(const EntityModel& m, const network::KernelSet& k, const float* first_states,
                          const std::vector<size_t>& offsets, const uint32_t* features,
                          std::vector<float>* scores) {
  // Groups of up to this many characters share their scratch: sentences
  // longest first, so that a group's GRUs step together for long.
  constexpr size_t kGroupRows = 1024;
  // The offsets hold one entry more than there are sentences: {0, 3, 8} means two, of 3 and 5
  // characters.
  const size_t count = offsets.empty() ? 0 : offsets.size() - 1;
  const size_t rows = count == 0 ? 0 : offsets.back();
  scores->assign(rows * kTagStride, 0.0f);
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  auto length = [&](size_t i) { return offsets[i + 1] - offsets[i]; };
  // Longest first puts empty sentences at the end, where the loop below can stop at the first one.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return length(a) > length(b); });
  std::vector<float> x, proj, states, emis, h, gru_scratch;
  std::vector<const float*> p_rows;
  std::vector<float*> out_rows;
  std::vector<size_t> members, start;
  for (size_t i = 0; i < count;) {
    if (length(order[i]) == 0) break;
    members.clear();
    start.clear();
    size_t group_rows = 0;
    // An empty group takes any sentence, so one longer than kGroupRows still gets through, alone.
    // Lengths 700, 300 and 100 make a group of 1000 rows and then one of 100.
    while (i < count && length(order[i]) > 0 &&
           (members.empty() || group_rows + length(order[i]) <= kGroupRows)) {
      members.push_back(order[i]);
      start.push_back(group_rows);
      group_rows += length(order[i]);
      ++i;
    }
    x.resize(group_rows * kInputWidth);
    for (size_t g = 0; g < members.size(); ++g) {
      std::memcpy(x.data() + start[g] * kInputWidth, first_states + offsets[members[g]] * kInputWidth,
                  length(members[g]) * kInputWidth * sizeof(float));
    }
    proj.resize(group_rows * kProjWidth);
    states.resize(group_rows * kStateWidth);
    emis.resize(group_rows * kTagStride);
    k.gemm(group_rows, kInputWidth, kProjWidth, x.data(), kInputWidth, m.proj_w.data(), kProjWidth,
           m.proj_b.data(), proj.data(), kProjWidth);
    const size_t n = members.size();
    h.resize(n * kHidden);
    gru_scratch.resize(n * network::kGruScratchPerRow);
    p_rows.resize(n);
    out_rows.resize(n);
    for (int dir = 0; dir < 2; ++dir) {
      std::fill(h.begin(), h.end(), 0.0f);
      // Lengths fall within a group, so finished sentences are a suffix and shrinking active drops
      // them. Lengths 5, 3, 3 step three rows for t 0 to 2, then one row for t 3 and 4.
      size_t active = n;
      for (size_t t = 0;; ++t) {
        while (active > 0 && length(members[active - 1]) <= t) --active;
        if (active == 0) break;
        for (size_t g = 0; g < active; ++g) {
          const size_t len = length(members[g]);
          // The reverse pass starts at each sentence's own last character, so shorter ones need no
          // padding.
          const size_t pos = start[g] + (dir == 0 ? t : len - 1 - t);
          p_rows[g] = proj.data() + pos * kProjWidth + dir * kGates;
          out_rows[g] = states.data() + pos * kStateWidth + dir * kHidden;
        }
        k.gru_step(active, m.gru[dir].data(), p_rows.data(), h.data(), out_rows.data(),
                   gru_scratch.data());
      }
    }
    k.gemm(group_rows, kStateWidth, kTagStride, states.data(), kStateWidth, m.emis_w.data(), kTagStride,
           m.emis_b.data(), emis.data(), kTagStride);
    for (size_t g = 0; g < members.size(); ++g) {
      const size_t base = offsets[members[g]];
      for (size_t t = 0; t < length(members[g]); ++t) {
        float* row = scores->data() + (base + t) * kTagStride;
        std::memcpy(row, emis.data() + (start[g] + t) * kTagStride, kTagStride * sizeof(float));
        for (uint32_t f = 0; f < m.templates; ++f) {
          const float* w = m.sparse.data() + size_t{features[(base + t) * m.templates + f]} * kTagStride;
          for (size_t tag = 0; tag < kTags; ++tag) row[tag] += w[tag];
        }
      }
    }
  }
}

TagMask EdgeMask(bool in_word, bool word_starts, bool word_ends) {
  if (!in_word) word_starts = word_ends = false;
  TagMask mask = TagMask{1} << kOutside;
  for (size_t type = 0; type < kTypes; ++type) {
    mask |= TagMask{1} << TagOf(type, kInside);
    if (word_starts) mask |= TagMask{1} << TagOf(type, kBegin);
    if (word_ends) mask |= TagMask{1} << TagOf(type, kEnd);
    if (word_starts && word_ends) mask |= TagMask{1} << TagOf(type, kSingle);
  }
  return mask;
}

// Viterbi search: alpha[tag] is the best score of a path ending in tag at the current character,
// and back remembers which previous tag gave it.
void DecodeEntityTags(const EntityModel& m, const float* scores, size_t n, const TagMask* masks,
                      uint8_t* tags) {
  if (n == 0) return;
  float trans[kTags][kTags];
  for (size_t a = 0; a < kTags; ++a) {
    for (size_t b = 0; b < kTags; ++b) {
      trans[a][b] = MayFollow(a, b) ? m.trans[a * kTags + b] : kForbidden;
    }
  }
  auto allowed = [&](size_t pos, size_t tag) {
    return masks == nullptr || (masks[pos] >> tag & 1u) != 0;
  };
  std::vector<uint8_t> back(n * kTags, 0);
  float alpha[kTags], next[kTags];
  for (size_t tag = 0; tag < kTags; ++tag) {
    alpha[tag] = MayStart(tag) && allowed(0, tag) ? m.start[tag] + scores[tag] : kForbidden;
  }
  for (size_t pos = 1; pos < n; ++pos) {
    for (size_t tag = 0; tag < kTags; ++tag) {
      size_t best = 0;
      float best_score = alpha[0] + trans[0][tag];
      for (size_t prev = 1; prev < kTags; ++prev) {
        const float s = alpha[prev] + trans[prev][tag];
        // The strict comparison keeps the earlier, lower tag on a tie.
        if (s > best_score) {
          best_score = s;
          best = prev;
        }
      }
      back[pos * kTags + tag] = static_cast<uint8_t>(best);
      next[tag] = allowed(pos, tag) ? best_score + scores[pos * kTagStride + tag] : kForbidden;
    }
    std::memcpy(alpha, next, sizeof alpha);
  }
  size_t best = 0;
  // The floor lies below the -2e30 given to tags that may not end a sentence.
  float best_score = kForbidden * 4;
  for (size_t tag = 0; tag < kTags; ++tag) {
    const float s = MayEnd(tag) ? alpha[tag] + m.end[tag] : kForbidden * 2;
    if (s > best_score) {
      best_score = s;
      best = tag;
    }
  }
  // Each character's tag is written before stepping to its predecessor; row 0 of back stays zero
  // and its value is not used.
  for (size_t pos = n; pos-- > 0;) {
    tags[pos] = static_cast<uint8_t>(best);
    best = back[pos * kTags + best];
  }
}

}  // namespace quorl::entities
