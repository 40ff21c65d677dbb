// The projective decoder against a brute-force search over every head
// assignment of small sentences, and its trees at larger sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/parser/eisner.h"

namespace quorl {
namespace {

// "" for a single-rooted projective tree, else what is wrong with it.
std::string CheckProjectiveTree(const std::vector<int>& heads) {
  const int n = static_cast<int>(heads.size());
  int roots = 0;
  for (int w = 0; w < n; ++w) {
    if (heads[w] == -1) ++roots;
    else if (heads[w] < 0 || heads[w] >= n || heads[w] == w) return "bad head of " + std::to_string(w);
  }
  if (roots != 1) return std::to_string(roots) + " roots";
  for (int w = 0; w < n; ++w) {
    int k = w;
    for (int steps = 0; k != -1; ++steps) {
      if (steps > n) return "a cycle through " + std::to_string(w);
      k = heads[k];
    }
  }
  for (int a = 0; a < n; ++a) {
    if (heads[a] < 0) continue;
    const int lo = std::min(a, heads[a]), hi = std::max(a, heads[a]);
    for (int b = 0; b < n; ++b) {
      const int h = heads[b] < 0 ? -1 : heads[b];
      // An arc from inside (lo, hi) to outside [lo, hi], or the root's arc over it.
      const bool inside = b > lo && b < hi;
      const bool head_outside = h < 0 ? true : (h < lo || h > hi);
      if (inside && head_outside) return "arcs cross at " + std::to_string(b);
    }
  }
  return "";
}

float TreeScore(const std::vector<float>& scores, const std::vector<int>& heads) {
  const int n = static_cast<int>(heads.size());
  float total = 0;
  for (int d = 0; d < n; ++d) total += scores[d * (n + 1) + (heads[d] < 0 ? n : heads[d])];
  return total;
}

// Every projective single-rooted tree is considered: the decoder's is the best.
TEST(EisnerTest, FindsTheBestProjectiveTree) {
  std::mt19937 random(5);
  std::normal_distribution<float> normal(0.0f, 2.0f);
  for (int n = 1; n <= 6; ++n) {
    for (int trial = 0; trial < 30; ++trial) {
      SCOPED_TRACE("n " + std::to_string(n) + " trial " + std::to_string(trial));
      std::vector<float> scores(n * (n + 1));
      for (float& s : scores) s = std::round(normal(random) * 8) / 8;  // ties happen
      std::vector<int> heads;
      EisnerTables tables;
      DecodeProjective(scores.data(), n, &tables, &heads);
      ASSERT_EQ(CheckProjectiveTree(heads), "");
      float best = -INFINITY;
      std::vector<int> candidate(n, -1);
      for (long code = 0, total = static_cast<long>(std::pow(n + 1, n)); code < total; ++code) {
        long c = code;
        for (int w = 0; w < n; ++w, c /= n + 1) candidate[w] = c % (n + 1) == n ? -1 : c % (n + 1);
        if (CheckProjectiveTree(candidate).empty()) best = std::max(best, TreeScore(scores, candidate));
      }
      EXPECT_FLOAT_EQ(TreeScore(scores, heads), best);
    }
  }
}

// Longer sentences, and scores that all tie, still give sound trees.
TEST(EisnerTest, GivesSoundTreesAtAnyLength) {
  std::mt19937 random(9);
  std::uniform_real_distribution<float> uniform(-5.0f, 0.0f);
  EisnerTables tables;
  for (int n : {0, 1, 2, 17, 120, 256}) {
    for (bool ties : {false, true}) {
      SCOPED_TRACE("n " + std::to_string(n) + (ties ? " ties" : ""));
      std::vector<float> scores(n * (n + 1));
      for (float& s : scores) s = ties ? 0.0f : uniform(random);
      std::vector<int> heads;
      DecodeProjective(scores.data(), n, &tables, &heads);
      ASSERT_EQ(heads.size(), static_cast<size_t>(n));
      if (n > 0) {
        EXPECT_EQ(CheckProjectiveTree(heads), "");
      }
    }
  }
}

}  // namespace
}  // namespace quorl
