// jieba's maximum-probability route through a word block: at each position
// the dictionary words starting there (every walk of the prefix tree that
// ends on a word), scored by summed log-frequency to the block's end.
#ifndef QUORL_ENGINE_LEXICAL_ROUTE_H_
#define QUORL_ENGINE_LEXICAL_ROUTE_H_

#include <cstdint>

#include "engine/lexical/prefix_dictionary.h"
#include "engine/lexical/scratch_array.h"

namespace quorl::lexical {

class Route {
 public:
  // Finds the route through a block of n >= 1 word symbols, given by their
  // dictionary codes. Ties go to the longer word, as Python's max over
  // (score, end) tuples does.
  void Find(const PrefixDictionary& dict, const PrefixDictionary::Code* codes, uint32_t n);

  // One past the word the best route takes at position i (i < n).
  uint32_t End(uint32_t i) const { return end_[i]; }
  // That word's node, when it is longer than one character.
  PrefixDictionary::Node Node(uint32_t i) const { return node_[i]; }
  // The best score from position i to the end (i <= n).
  double Score(uint32_t i) const { return score_[i]; }

  size_t capacity() const { return score_memory_.capacity(); }

 private:
  const double* score_ = nullptr;
  const uint32_t* end_ = nullptr;
  const PrefixDictionary::Node* node_ = nullptr;
  ScratchArray<double> score_memory_;
  ScratchArray<uint32_t> end_memory_;
  ScratchArray<PrefixDictionary::Node> node_memory_;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_ROUTE_H_
