/*
 * Turns one block of symbols into tagged words appended to the output. Cut follows the best route
 * from left to right, emits each step of two or more characters as a word and holds back
 * single-character steps until a longer word or the block's end. Flush then either keeps such a
 * run as characters or passes it to CutUnknown. The route lives in the caller's scratch, and each
 * Cut computes it anew.
 */
#include "engine/lexical/block_cutter.h"

namespace quorl::lexical {
namespace {

class Cutter {
 public:
  Cutter(const LexiconModel& model, const Symbol* block, const PrefixDictionary::Code* codes,
         uint32_t base, BlockScratch* scratch, std::vector<WordPiece>* out)
      : model_(model),
        dict_(model.dict),
        block_(block),
        codes_(codes),
        base_(base),
        scratch_(scratch),
        out_(out) {}

  void Cut(uint32_t n) {
    Route& route = scratch_->route;
    route.Find(dict_, codes_, n);
    bool pending = false;
    uint32_t pending_begin = 0;
    // With route steps of 1, 1 and 2 over n = 4, the run [0, 2) is flushed when x reaches 2, and
    // only then is [2, 4) emitted.
    for (uint32_t x = 0; x < n;) {
      uint32_t y = route.End(x);
      if (y - x == 1) {
        if (!pending) pending_begin = x;
        pending = true;
      } else {
        if (pending) Flush(pending_begin, x);
        pending = false;
        Emit(x, y, dict_.Tag(route.Node(x)));
      }
      x = y;
    }
    // A run that reaches the end of the block has no longer word after it to trigger the flush.
    if (pending) Flush(pending_begin, n);
  }

 private:
  // Positions are relative to the block up to here; base_ shifts them. A dictionary answer of
  // kNoTag becomes x_tag.
  void Emit(uint32_t begin, uint32_t end, TagId tag) {
    out_->push_back({base_ + begin, base_ + end, tag == kNoTag ? model_.x_tag : tag});
  }
  void EmitChar(uint32_t i) {
    Emit(i, i + 1, dict_.Tag(dict_.Child(PrefixDictionary::kNoNode, codes_[i])));
  }

  // A run of characters the route took one by one.
  void Flush(uint32_t begin, uint32_t end) {
    // A lone character never reaches CutUnknown: a digit whose dictionary tag is kNoTag gets x_tag
    // here, not m_tag.
    if (end - begin == 1) {
      EmitChar(begin);
      return;
    }
    // kNoNode is both the root to start from and the answer for a missing child. The loop must
    // stop at the first miss, or the next lookup would start again from the root and match only a
    // later part of the run.
    PrefixDictionary::Node node = PrefixDictionary::kNoNode;
    for (uint32_t i = begin; i < end; ++i) {
      node = dict_.Child(node, codes_[i]);
      if (node == PrefixDictionary::kNoNode) break;
    }
    if (dict_.IsWord(node)) {
      // The run is a word the route chose not to take whole: jieba leaves
      // it as characters.
      for (uint32_t i = begin; i < end; ++i) EmitChar(i);
    } else {
      CutUnknown(begin, end);
    }
  }

  // Han runs by the tagging model; the rest as numbers ([.0-9]+), Latin
  // words ([a-zA-Z][a-zA-Z0-9]*) and runs of other marks.
  void CutUnknown(uint32_t begin, uint32_t end) {
    // Each pass takes the longest run of one sort: "v2.0" gives "v2" as a Latin word, since a dot
    // cannot extend it, then ".0" as a number.
    for (uint32_t i = begin; i < end;) {
      uint32_t j = i + 1;
      if (IsHanSymbol(block_[i])) {
        while (j < end && IsHanSymbol(block_[j])) ++j;
        model_.hmm.Cut(block_ + i, j - i, base_ + i, &scratch_->hmm, out_);
        i = j;
        continue;
      }
      // Whether block_[k] is a non-Han character of kind a or b.
      const auto continues = [&](uint32_t k, AsciiKind a, AsciiKind b) {
        // The Han test comes first because AsciiKindOf subtracts kFirstAsciiSymbol, and a Han
        // symbol would index outside its table.
        if (IsHanSymbol(block_[k])) return false;
        AsciiKind kind = AsciiKindOf(block_[k]);
        return kind == a || kind == b;
      };
      TagId tag;
      switch (AsciiKindOf(block_[i])) {
        case AsciiKind::kDigit:
        case AsciiKind::kDot:
          while (j < end && continues(j, AsciiKind::kDigit, AsciiKind::kDot)) ++j;
          tag = model_.m_tag;
          break;
        case AsciiKind::kLetter:
          while (j < end && continues(j, AsciiKind::kLetter, AsciiKind::kDigit)) ++j;
          tag = model_.eng_tag;
          break;
        default:
          while (j < end && continues(j, AsciiKind::kMark, AsciiKind::kMark)) ++j;
          tag = model_.x_tag;
          break;
      }
      Emit(i, j, tag);
      i = j;
    }
  }

  const LexiconModel& model_;
  const PrefixDictionary& dict_;
  const Symbol* block_;
  const PrefixDictionary::Code* codes_;
  uint32_t base_;
  BlockScratch* scratch_;
  std::vector<WordPiece>* out_;
};

}  // namespace

void CutBlock(const LexiconModel& model, const Symbol* block, const PrefixDictionary::Code* codes,
              uint32_t n, uint32_t base, BlockScratch* scratch, std::vector<WordPiece>* out) {
  Cutter(model, block, codes, base, scratch, out).Cut(n);
}

}  // namespace quorl::lexical
