/*
 * Scores spans of words from short to long, keeping each span's best total and the split that gave
 * it, then walks those splits from the top with an explicit stack to fill in the heads. An
 * incomplete span adds the arc between its two end words, and a complete one extends it past the
 * dependent. The root word is chosen last, from finished spans.
 */
#include "engine/parser/eisner.h"

#include <cstddef>
#include <limits>

namespace quorl {
namespace {

enum Kind : int { kCompleteLeft, kCompleteRight, kIncompleteLeft, kIncompleteRight };

struct Span {
  Kind kind;
  int s, t;
};

}  // namespace

void DecodeProjective(const float* scores, int n, EisnerTables* tables, std::vector<int>* heads) {
  heads->assign(n > 0 ? n : 0, -1);
  if (n <= 1) return;
  const size_t cells = static_cast<size_t>(n) * n;
  EisnerTables& x = *tables;
  // The diagonal has to be zero: it is the score of a one-word span, which the loops below read
  // but do not compute.
  x.complete_left.assign(cells, 0.0f);
  x.complete_right.assign(cells, 0.0f);
  x.incomplete_left.assign(cells, 0.0f);
  x.incomplete_right.assign(cells, 0.0f);
  x.split_cl.assign(cells, 0);
  x.split_cr.assign(cells, 0);
  x.split_il.assign(cells, 0);
  x.split_ir.assign(cells, 0);
  const int stride = n + 1;
  auto at = [n](int s, int t) { return static_cast<size_t>(s) * n + t; };
  auto arc = [&](int head, int dependent) { return scores[static_cast<size_t>(dependent) * stride + head]; };
  constexpr float kNone = -std::numeric_limits<float>::infinity();
  // Spans by length: "left" ones are headed at their right end t, "right"
  // ones at their left end s.
  for (int length = 1; length < n; ++length) {
    for (int s = 0; s + length < n; ++s) {
      const int t = s + length;
      float best = kNone;
      int split = s;
      // Words s..r hang from s and r + 1..t from t, so one split serves both arc directions. r < t
      // keeps both halves non-empty.
      for (int r = s; r < t; ++r) {
        const float v = x.complete_right[at(s, r)] + x.complete_left[at(r + 1, t)];
        if (v > best) {
          best = v;
          split = r;
        }
      }
      x.incomplete_left[at(s, t)] = best + arc(t, s);
      x.incomplete_right[at(s, t)] = best + arc(s, t);
      x.split_il[at(s, t)] = x.split_ir[at(s, t)] = split;
      best = kNone;
      split = s;
      // r = s reads the incomplete_left cell stored just above, so that step must come first. With
      // n = 2, complete_left[0][1] is 0 + arc(1, 0).
      for (int r = s; r < t; ++r) {
        const float v = x.complete_left[at(s, r)] + x.incomplete_left[at(r, t)];
        if (v > best) {
          best = v;
          split = r;
        }
      }
      x.complete_left[at(s, t)] = best;
      x.split_cl[at(s, t)] = split;
      best = kNone;
      split = t;
      // r is a dependent of s, hence the start at s + 1; r = t reads the incomplete_right cell
      // just stored.
      for (int r = s + 1; r <= t; ++r) {
        const float v = x.incomplete_right[at(s, r)] + x.complete_right[at(r, t)];
        if (v > best) {
          best = v;
          split = r;
        }
      }
      x.complete_right[at(s, t)] = best;
      x.split_cr[at(s, t)] = split;
    }
  }
  float best = kNone;
  int root = 0;
  // Word k heads everything on both its sides, so a single root arc covers the sentence.
  for (int k = 0; k < n; ++k) {
    const float v = x.complete_left[at(0, k)] + x.complete_right[at(k, n - 1)] + arc(n, k);
    if (v > best) {
      best = v;
      root = k;
    }
  }
  (*heads)[root] = -1;
  std::vector<Span> stack = {{kCompleteLeft, 0, root}, {kCompleteRight, root, n - 1}};
  while (!stack.empty()) {
    const Span span = stack.back();
    stack.pop_back();
    if (span.s == span.t) continue;
    const size_t cell = at(span.s, span.t);
    switch (span.kind) {
      case kCompleteLeft: {
        const int r = x.split_cl[cell];
        stack.push_back({kCompleteLeft, span.s, r});
        stack.push_back({kIncompleteLeft, r, span.t});
        break;
      }
      case kCompleteRight: {
        const int r = x.split_cr[cell];
        stack.push_back({kIncompleteRight, span.s, r});
        stack.push_back({kCompleteRight, r, span.t});
        break;
      }
      case kIncompleteLeft:
      case kIncompleteRight: {
        if (span.kind == kIncompleteLeft) (*heads)[span.s] = span.t;
        else (*heads)[span.t] = span.s;
        const int r = span.kind == kIncompleteLeft ? x.split_il[cell] : x.split_ir[cell];
        stack.push_back({kCompleteRight, span.s, r});
        stack.push_back({kCompleteLeft, r + 1, span.t});
        break;
      }
    }
  }
}

}  // namespace quorl
