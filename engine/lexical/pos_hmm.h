// jieba's joint segmentation-and-tagging model (posseg) for runs of Han
// characters the dictionary does not join: hidden states are (B/M/E/S, tag)
// pairs, decoded by Viterbi exactly as jieba's posseg.viterbi does, ties
// included, then cut into words at E and S.
#ifndef QUORL_ENGINE_LEXICAL_POS_HMM_H_
#define QUORL_ENGINE_LEXICAL_POS_HMM_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/status.h"
#include "engine/lexical/char_class.h"
#include "engine/lexical/hmm_tables.h"
#include "engine/lexical/scratch_array.h"
#include "engine/lexical/tag_set.h"
#include "engine/lexical/word_piece.h"

namespace quorl::lexical {

class BinaryReader;
class BinaryWriter;

// Working memory of PosHmm::Cut, kept between calls so that a paragraph
// allocates only while its runs grow.
// Runs already cut, by their characters, kept per thread: the model's cut
// of a run depends on nothing else, and names and other unknown words recur.
// Direct-mapped; a slot remembers which model it belongs to.
struct RunMemo {
  static constexpr size_t kSlots = 4096;  // a power of two
  static constexpr uint32_t kMaxRun = 8;  // characters; longer runs are cut afresh
  struct Slot {
    uint64_t model = 0;  // PosHmm::id(); 0: empty
    uint32_t length = 0;
    Symbol han[kMaxRun];
    uint8_t piece_count;
    uint8_t piece_end[kMaxRun];  // one past each piece's last character
    TagId tag[kMaxRun];
  };
  std::vector<Slot> slots;  // allocated on first use
};

struct PosHmmScratch {
  RunMemo memo;
  GrowableArray<uint32_t> step_begin;  // per character: where its states start below
  GrowableArray<uint16_t> state;       // the states each character may take
  GrowableArray<uint16_t> back;  // for each, its best predecessor's index in the step before
  std::vector<double> score;     // of the current step's states, by index in the step
  // The previous step by state: a bit set, and each state's score and index.
  std::vector<uint64_t> prev_bits;
  std::vector<double> prev_score;
  std::vector<uint16_t> prev_index;
  std::vector<uint16_t> candidates;
  std::vector<double> candidate_emit;
  std::vector<uint16_t> path;
};
class PosHmm {
 public:
  // Compiles the tables; states are numbered in the order Python compares
  // their tuples, which is how jieba breaks ties. kBadData with *error when
  // the tables hold too many states or none.
  static Status Build(const PossegTables& tables, const TagSet& tags, PosHmm* out,
                    std::string* error);

  // Cuts han[0..n) (Han symbols, n >= 1) into tagged words, appended to *out
  // with positions offset by base. Short runs are remembered in the scratch.
  void Cut(const Symbol* han, uint32_t n, uint32_t base, PosHmmScratch* scratch,
           std::vector<WordPiece>* out) const;

  void Save(BinaryWriter* out) const;
  // Restores what Save wrote; false when it is not a consistent model over
  // tag_count tags.
  bool Restore(BinaryReader* in, size_t tag_count);

  // A number no other model built or restored in this process has (0 for
  // none): what the memo of cut runs is keyed on.
  uint64_t id() const { return id_; }

 private:
  size_t Words() const { return (position_.size() + 63) / 64; }
  // Fills w->candidates with the states of character h jieba weighs, in
  // state order, and w->candidate_emit with their emissions: the states
  // char_state_tab gives h (all of the transition table's for a character
  // it lacks), kept only where a bit of *only is set unless only is null.
  void StatesOf(uint32_t h, const uint64_t* only, PosHmmScratch* w) const;
  // The states of *bits, with their emissions of h.
  void StatesIn(uint32_t h, const uint64_t* bits, PosHmmScratch* w) const;
  void FirstStep(uint32_t h, uint16_t back, PosHmmScratch* w) const;
  bool CheckShape(size_t tag_count) const;
  void DeriveLookups();
  // The best of (score of y0 + transition y0 -> y) + emit over the states
  // y0 of the previous step, ties going to the later state, as jieba's max
  // over (score, state) tuples does: in *score, the winner's state in *from;
  // false when no state of the previous step leads to y.
  // kWords: Words(), or 0 to read it at run time.
  template <size_t kWords>
  bool BestPredecessor(uint16_t y, double emit, const PosHmmScratch& w, double* score,
                       size_t* from) const;
  template <size_t kWords>
  void CutRun(const Symbol* han, uint32_t n, uint32_t base, PosHmmScratch* w,
              std::vector<WordPiece>* out) const;

  std::vector<uint8_t> position_;   // per state: 0..3 for B E M S
  std::vector<TagId> tag_;          // per state
  std::vector<double> start_;       // per state
  // Transitions, by target state y: a bit set of the states with an entry
  // to y, and their log-probabilities, in trans_value_ from
  // trans_begin_[y] on, at the offset trans_rank_[y * S + from]. Compact,
  // so that the tagger's hottest loop reads from cache.
  std::vector<uint64_t> predecessors_;
  std::vector<uint32_t> trans_begin_;
  std::vector<uint16_t> trans_rank_;
  std::vector<double> trans_value_;
  std::vector<uint64_t> all_states_;  // the transition table's keys
  std::vector<uint64_t> successors_;  // per state, derived from predecessors_
  std::vector<double> max_trans_in_;  // per state, derived: its best transition in
  // Per state, derived: how many states lead to it, and when that is at most
  // kFewPredecessors, which (rising) with their transitions.
  static constexpr uint8_t kFewPredecessors = 4;
  std::vector<uint8_t> few_count_;
  std::vector<uint16_t> few_from_;
  std::vector<double> few_trans_;
  // Per Han character (HanIndex): its states, each with its emission, and
  // all its emissions sorted by state.
  std::vector<uint32_t> char_begin_;
  std::vector<uint16_t> char_state_;
  std::vector<double> char_emit_;
  std::vector<uint32_t> emit_begin_;
  std::vector<uint16_t> emit_state_;
  std::vector<double> emit_log_prob_;
  // Per Han character: the tag of a run of it alone, kNoTag when Cut is to
  // find it.
  std::vector<TagId> single_tag_;
  uint64_t id_ = 0;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_POS_HMM_H_
