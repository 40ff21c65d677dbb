// jieba's maximum-probability route through a word block: at each position
// the dictionary words starting there (every walk of the prefix tree that
// ends on a word), scored by summed log-frequency to the block's end.
#ifndef QUORL_ENGINE_LEXICAL_ROUTE_H_
#define QUORL_ENGINE_LEXICAL_ROUTE_H_

#include <cstdint>
#include <vector>

#include "engine/lexical/char_class.h"
#include "engine/lexical/prefix_dictionary.h"

namespace quorl::lexical {

struct Route {
  std::vector<double> score;  // best score from each position to the end
  std::vector<uint32_t> end;  // one past the word the best route takes at each position
  // That word's node: the dictionary's, or for a character no word starts
  // with, the character's own node (kNoNode when it is not even a prefix).
  std::vector<PrefixDictionary::Node> node;
};

// Fills *route for block[0..n), word symbols only. Ties go to the longer
// word, as Python's max over (score, end) tuples does.
void BestRoute(const PrefixDictionary& dict, const Symbol* block, uint32_t n, Route* route);

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_ROUTE_H_
