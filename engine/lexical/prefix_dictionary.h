// jieba's dictionary (dict.txt: "word frequency tag" per line) as a prefix
// tree over symbols: every prefix of every word is a node, as in jieba's
// FREQ table, so that the graph of words starting at a character is one walk.
// The tree is a double array: symbols are renumbered into dense codes, the
// commonest first, and the child of a node by code c sits in the cell at the
// node's base plus c, which is the child exactly when the cell names the node
// as its parent. A step of a walk is then one read of one 8-byte cell, which
// also tells whether the node is a word and where its score is.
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
  // A node: the index of its cell. The root's cell is 0, which no walk
  // reaches again, so 0 also means "no such node".
  using Node = uint32_t;
  static constexpr Node kNoNode = 0;
  // A symbol's code: 1.. for the symbols some word holds, 0 for the rest.
  using Code = uint16_t;

  // A cell, in 64 bits: where the node's children start (the base, 24
  // bits), the parent's cell (the check, 24 bits; kFreeCell when no node is
  // here), and 1 + the index of the node's score, 0 when it is no word.
  using Cell = uint64_t;
  static constexpr uint32_t kFreeCell = 0xFFFFFF;
  static constexpr uint32_t kMaxCells = kFreeCell;  // cells are numbered below
  static uint32_t BaseOf(Cell cell) { return static_cast<uint32_t>(cell & 0xFFFFFF); }
  static uint32_t CheckOf(Cell cell) { return static_cast<uint32_t>(cell >> 24 & 0xFFFFFF); }
  static uint32_t ScoreOf(Cell cell) { return static_cast<uint32_t>(cell >> 48); }
  static Cell MakeCell(uint32_t base, uint32_t check, uint32_t score) {
    return uint64_t{base} | uint64_t{check} << 24 | uint64_t{score} << 48;
  }

  // Reads dict.txt's text (file names the file in errors). Words holding a
  // character that never enters a word block are left out: no look-up can
  // reach them. kBadData, with *error "file: line N: ...", on a malformed line,
  // and with *error "file: ..." past 16 million cells or 65534 distinct
  // frequencies.
  static Status Read(std::string_view text, const std::string& file, TagSet* tags,
                     PrefixDictionary* out, std::string* error);

  Code CodeOf(Symbol s) const { return s < code_.size() ? code_[s] : 0; }
  // The child of node by code c, or kNoNode; safe for any node below the
  // cell count and any code CodeOf gives (every base plus every code lies
  // inside the array).
  Node Child(Node node, Code c) const {
    const Node t = BaseOf(cells_[node]) + c;
    return CheckOf(cells_[t]) == node ? t : kNoNode;
  }
  // The cells and scores, for walks that inline Child (see route.cpp).
  const Cell* cells() const { return cells_.data(); }
  const double* scores() const { return scores_.data(); }

  // The node of the one-symbol prefix s, or kNoNode.
  Node Start(Symbol s) const { return Child(kNoNode, CodeOf(s)); }
  // The node that extends node by s, or kNoNode.
  Node Next(Node node, Symbol s) const { return Child(node, CodeOf(s)); }
  // The node of the whole sequence, or kNoNode.
  Node Find(const Symbol* word, size_t length) const;

  // True when the node is a word with a positive frequency: a node jieba's
  // word graph may end at.
  bool IsWord(Node node) const { return node != kNoNode && ScoreOf(cells_[node]) != 0; }
  // log(frequency) - log(total), as jieba scores a word (node a word).
  double LogProb(Node node) const { return scores_[ScoreOf(cells_[node])]; }
  // The tag of the node's dictionary line, kNoTag when it is only a prefix.
  TagId Tag(Node node) const { return tag_[node]; }
  // The score jieba gives a character that is no word: log(1) - log(total).
  double UnknownLogProb() const { return unknown_log_prob_; }

  // True when s (a word symbol that is not Han) starts a word of two or
  // more symbols, none of them Han, with a positive frequency: a block of
  // such symbols where none does can take no word but single characters.
  bool StartsNonHanWord(Symbol s) const { return s < kSymbolCount && starts_non_han_word_[s]; }

  void Save(BinaryWriter* out) const;
  // Restores what Save wrote; false when it is not a well-formed tree over
  // tag_count tags.
  bool Restore(BinaryReader* in, size_t tag_count);

 private:
  bool CheckShape(size_t tag_count);
  void DeriveNonHanStarts();

  std::vector<Code> code_;   // by symbol
  std::vector<Cell> cells_;     // the root at 0
  std::vector<double> scores_;  // the distinct word scores, after one unused
  std::vector<TagId> tag_;   // by cell
  std::vector<uint8_t> starts_non_han_word_;  // by symbol, derived
  double unknown_log_prob_ = 0;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_PREFIX_DICTIONARY_H_
