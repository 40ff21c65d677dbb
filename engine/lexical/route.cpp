#include "engine/lexical/route.h"

#include <limits>

namespace quorl::lexical {

// How many starts ahead the walk's second cell is fetched: a few steps of
// the route cover most of a miss to memory.
constexpr uint32_t kPrefetchAhead = 4;

void Route::Find(const PrefixDictionary& dict, const PrefixDictionary::Code* codes, uint32_t n) {
  using Dict = PrefixDictionary;
  double* score = score_memory_.Get(n + 1);
  uint32_t* end = end_memory_.Get(n + 1);
  PrefixDictionary::Node* node = node_memory_.Get(n + 1);
  score_ = score;
  end_ = end;
  node_ = node;

  const Dict::Cell* cells = dict.cells();
  const double* scores = dict.scores();
  const uint32_t root_base = Dict::BaseOf(cells[0]);
  const double unknown = dict.UnknownLogProb();
  score[n] = 0;
  end[n] = n;
  node[n] = PrefixDictionary::kNoNode;
  for (uint32_t start = n; start-- > 0;) {
    // The second cell of a walk is the first one likely to miss the cache
    // (the root's children sit together); fetching it for a later start
    // now hides most of the miss.
    if (start >= kPrefetchAhead) {
      const uint32_t ahead = start - kPrefetchAhead;
      const Dict::Cell first = cells[root_base + codes[ahead]];
      __builtin_prefetch(cells + Dict::BaseOf(first) + codes[ahead + 1]);
    }
    double best = -std::numeric_limits<double>::infinity();
    uint32_t best_end = start + 1;
    PrefixDictionary::Node best_node = PrefixDictionary::kNoNode;
    uint32_t parent = 0, parent_base = root_base;
    for (uint32_t i = start; i < n; ++i) {
      const uint32_t t = parent_base + codes[i];
      const Dict::Cell cell = cells[t];
      if (Dict::CheckOf(cell) != parent) break;
      if (Dict::ScoreOf(cell) != 0) {
        // (log f - log total) + rest, the order jieba adds in.
        const double s = scores[Dict::ScoreOf(cell)] + score[i + 1];
        if (s >= best) {
          best = s;
          best_end = i + 1;
          best_node = t;
        }
      }
      parent = t;
      parent_base = Dict::BaseOf(cell);
    }
    if (best_node == PrefixDictionary::kNoNode) best = unknown + score[start + 1];
    score[start] = best;
    end[start] = best_end;
    node[start] = best_node;
  }
}

}  // namespace quorl::lexical
