// jieba's dictionary (dict.txt: "word frequency tag" per line) as a prefix
// tree over symbols: every prefix of every word is a node, as in jieba's
// FREQ table, so that the graph of words starting at a character is one walk.
// The tree is one flat hash table: a node lives in the slot of the edge that
// leads to it, so a step of the walk is one probe (from the root, one read
// of a table by symbol).
#ifndef QUORL_ENGINE_LEXICAL_PREFIX_DICTIONARY_H_
#define QUORL_ENGINE_LEXICAL_PREFIX_DICTIONARY_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/status.h"
#include "engine/lexical/char_class.h"
#include "engine/lexical/tag_set.h"

namespace quorl::lexical {

class BinaryReader;
class BinaryWriter;

class PrefixDictionary {
 public:
  // A node: 1 + the index of its slot, with kWordFlag set when the node is
  // a word with a positive frequency, so that a walk learns it without a
  // look-up.
  using Node = uint32_t;
  static constexpr Node kNoNode = 0;  // the root, which is nobody's child
  static constexpr Node kWordFlag = Node{1} << 31;

  // Reads dict.txt's text (file names the file in errors). Words holding a
  // character that never enters a word block are left out: no look-up can
  // reach them. kBadData, with *error "file: line N: ...", on a malformed line.
  static Status Read(std::string_view text, const std::string& file, TagSet* tags,
                     PrefixDictionary* out, std::string* error);

  // The node of the one-symbol prefix s (a word symbol), or kNoNode.
  Node Start(Symbol s) const { return s < root_.size() ? root_[s] : kNoNode; }
  // The node that extends node by s, or kNoNode.
  Node Next(Node node, Symbol s) const {
    const uint64_t key = EdgeKey(node, s);
    for (size_t i = EdgeSlot(key);; i = (i + 1) & (edges_.size() - 1)) {
      const uint64_t slot = edges_[i];
      if (slot == 0) return kNoNode;
      if (((slot >> kScoreBits) & kKeyMask) == key) {
        return static_cast<Node>(i + 1) | (slot & kSlotWordBit ? kWordFlag : 0);
      }
    }
  }
  // Starts fetching the memory Next(node, s) will read.
  void Prefetch(Node node, Symbol s) const {
    __builtin_prefetch(edges_.data() + EdgeSlot(EdgeKey(node, s)));
  }
  // The node of the whole sequence, or kNoNode.
  Node Find(const Symbol* word, size_t length) const;

  // True when the node is a word with a positive frequency: a node jieba's
  // word graph may end at.
  static bool IsWord(Node node) { return (node & kWordFlag) != 0; }
  // log(frequency) - log(total), as jieba scores a word (node a word).
  double LogProb(Node node) const {
    return scores_[edges_[(node & ~kWordFlag) - 1] & kScoreMask];
  }
  // The tag of the node's dictionary line, kNoTag when it is only a prefix.
  TagId Tag(Node node) const { return tag_[node & ~kWordFlag]; }
  // The score jieba gives a character that is no word: log(1) - log(total).
  double UnknownLogProb() const { return unknown_log_prob_; }

  void Save(BinaryWriter* out) const;
  // Restores what Save wrote; false when it is not a well-formed tree over
  // tag_count tags.
  bool Restore(BinaryReader* in, size_t tag_count);

 private:
  // A slot: the word flag in the top bit, then the key (parent node << 15 |
  // symbol), then the index of the node's score in scores_. 0 is empty: no
  // key is 0, as symbols are not.
  static constexpr int kScoreBits = 23;
  static constexpr uint64_t kScoreMask = (uint64_t{1} << kScoreBits) - 1;
  static constexpr uint64_t kKeyMask = (uint64_t{1} << 40) - 1;
  static constexpr uint64_t kSlotWordBit = uint64_t{1} << 63;
  static constexpr size_t kMaxSlots = size_t{1} << 24;
  static uint64_t EdgeKey(Node parent, Symbol s) {
    return uint64_t{parent & ~kWordFlag} << 15 | s;
  }
  size_t EdgeSlot(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> edge_shift_);
  }
  bool CheckShape(size_t tag_count);

  std::vector<uint64_t> edges_;  // open addressing, at most half full
  int edge_shift_ = 63;          // 64 - log2(edges_.size())
  std::vector<double> scores_;   // the distinct word scores
  std::vector<TagId> tag_;       // by node
  std::vector<Node> root_;       // by symbol: the root's child, kNoNode if none
  double unknown_log_prob_ = 0;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_PREFIX_DICTIONARY_H_
