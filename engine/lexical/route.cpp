#include "engine/lexical/route.h"

namespace quorl::lexical {

void BestRoute(const PrefixDictionary& dict, const Symbol* block, uint32_t n, Route* route) {
  route->score.resize(n + 1);
  route->end.resize(n + 1);
  route->node.resize(n + 1);
  route->score[n] = 0;
  route->end[n] = n;
  route->node[n] = PrefixDictionary::kNoNode;
  for (uint32_t start = n; start-- > 0;) {
    // The walk from the next start will first look up its second symbol;
    // fetching that slot now hides most of the miss.
    if (start >= 1) dict.Prefetch(dict.Start(block[start - 1]), block[start]);
    bool found = false;
    double best = 0;
    uint32_t best_end = start + 1;
    PrefixDictionary::Node best_node = PrefixDictionary::kNoNode;
    const PrefixDictionary::Node first = dict.Start(block[start]);
    PrefixDictionary::Node node = first;
    for (uint32_t i = start; node != PrefixDictionary::kNoNode;) {
      if (dict.IsWord(node)) {
        // (log f - log total) + rest, the order jieba adds in.
        double score = dict.LogProb(node) + route->score[i + 1];
        if (!found || score >= best) {
          found = true;
          best = score;
          best_end = i + 1;
          best_node = node;
        }
      }
      if (++i == n) break;
      node = dict.Next(node, block[i]);
    }
    if (!found) {
      best = dict.UnknownLogProb() + route->score[start + 1];
      best_node = first;
    }
    route->score[start] = best;
    route->end[start] = best_end;
    route->node[start] = best_node;
  }
}

}  // namespace quorl::lexical
