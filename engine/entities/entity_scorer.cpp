#include "engine/entities/entity_scorer.h"

#include <cstring>

namespace quorl::entities {
namespace {

constexpr float kForbidden = -1e30f;

}  // namespace

void ScoreEntityTags(const EntityModel& m, const network::KernelSet& k, const float* first_states,
                     size_t n, const uint32_t* features, std::vector<float>* scores,
                     ScoreTrace* trace) {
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
      const float* w = m.sparse.data() + size_t{features[pos * m.templates + f]} * kTagStride;
      for (size_t tag = 0; tag < kTags; ++tag) row[tag] += w[tag];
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
  float best_score = kForbidden * 4;
  for (size_t tag = 0; tag < kTags; ++tag) {
    const float s = MayEnd(tag) ? alpha[tag] + m.end[tag] : kForbidden * 2;
    if (s > best_score) {
      best_score = s;
      best = tag;
    }
  }
  for (size_t pos = n; pos-- > 0;) {
    tags[pos] = static_cast<uint8_t>(best);
    best = back[pos * kTags + best];
  }
}

}  // namespace quorl::entities
