#include "engine/lexical/pos_hmm.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/lexical/binary_io.h"

namespace quorl::lexical {
namespace {

// jieba's MIN_FLOAT and MIN_INF: the score of an emission and of a
// transition the tables lack.
constexpr double kMinFloat = -3.14e100;
constexpr double kMinInf = -std::numeric_limits<double>::infinity();
constexpr size_t kMaxStates = 1024;
constexpr size_t kMaxWords = kMaxStates / 64;  // of a bit set of states


uint64_t NewModelId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

bool TestBit(const uint64_t* bits, size_t i) { return (bits[i / 64] >> (i % 64)) & 1; }

// jieba's MIN_FLOAT unless the sorted states [*cursor, last) hold y; states
// are asked for in rising order, so each search resumes where the last ended.
inline double Emission(const uint16_t* states, const double* log_probs, uint32_t* cursor,
                       uint32_t last, uint16_t y) {
  const uint16_t* p = std::lower_bound(states + *cursor, states + last, y);
  *cursor = static_cast<uint32_t>(p - states);
  return p != states + last && *p == y ? log_probs[*cursor] : kMinFloat;
}

// Appends the set bits of bits[0..words) in rising order.
void AppendBits(const uint64_t* bits, size_t words, std::vector<uint16_t>* out) {
  for (size_t w = 0; w < words; ++w) {
    for (uint64_t b = bits[w]; b != 0; b &= b - 1) {
      out->push_back(static_cast<uint16_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(b))));
    }
  }
}

// The best of a step's states (count >= 1), ties going to the later state
// as in Python's max over (score, state) tuples.
uint16_t BestOfStep(const double* score, size_t count) {
  uint16_t best = 0;
  double best_score = score[0];
  for (size_t j = 1; j < count; ++j) {
    if (score[j] >= best_score) {
      best_score = score[j];
      best = static_cast<uint16_t>(j);
    }
  }
  return best;
}

}  // namespace

Status PosHmm::Build(const PossegTables& tables, const TagSet& tags, PosHmm* out,
                   std::string* error) {
  // Number the states in the order of Python's tuple comparison:
  // position letter, then tag text.
  const size_t tag_count = tags.size();
  std::vector<int32_t> index(4 * tag_count, -1);
  const auto mark = [&](StateKey key) { index[KeyPosition(key) * tag_count + KeyTag(key)] = 0; };
  for (const auto& s : tables.start) mark(s.state);
  for (StateKey k : tables.trans_keys) mark(k);
  for (const auto& t : tables.trans) mark(t.to);
  for (StateKey k : tables.emit_keys) mark(k);
  for (StateKey k : tables.state_pool) mark(k);
  std::vector<StateKey> keys;
  for (int p = 0; p < 4; ++p) {
    for (size_t t = 0; t < tag_count; ++t) {
      if (index[p * tag_count + t] == 0) keys.push_back(MakeStateKey(p, static_cast<TagId>(t)));
    }
  }
  std::sort(keys.begin(), keys.end(), [&](StateKey a, StateKey b) {
    if (KeyPosition(a) != KeyPosition(b)) return KeyPosition(a) < KeyPosition(b);
    return tags.names()[KeyTag(a)] < tags.names()[KeyTag(b)];
  });
  if (tables.trans_keys.empty()) {
    *error = "the posseg transition table is empty";
    return Status::kBadData;
  }
  if (keys.size() > kMaxStates) {
    *error = "the posseg tables hold more than " + std::to_string(kMaxStates) + " states";
    return Status::kBadData;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    index[KeyPosition(keys[i]) * tag_count + KeyTag(keys[i])] = static_cast<int32_t>(i);
  }
  const auto state_of = [&](StateKey key) {
    return static_cast<uint16_t>(index[KeyPosition(key) * tag_count + KeyTag(key)]);
  };

  PosHmm hmm;
  const size_t S = keys.size();
  for (StateKey k : keys) {
    hmm.position_.push_back(static_cast<uint8_t>(KeyPosition(k)));
    hmm.tag_.push_back(KeyTag(k));
  }
  const size_t W = hmm.Words();
  hmm.start_.assign(S, kMinFloat);
  for (const auto& s : tables.start) hmm.start_[state_of(s.state)] = s.log_prob;

  // A repeated outer key replaces the earlier entry, so only each key's last
  // group counts.
  std::vector<int64_t> last_group(S, -1);
  for (size_t g = 0; g < tables.trans_keys.size(); ++g) {
    last_group[state_of(tables.trans_keys[g])] = static_cast<int64_t>(g);
  }
  std::vector<double> trans(S * S, kMinInf);  // [to * S + from]
  hmm.predecessors_.assign(S * W, 0);
  hmm.all_states_.assign(W, 0);
  for (uint16_t y = 0; y < S; ++y) {
    if (last_group[y] >= 0) hmm.all_states_[y / 64] |= uint64_t{1} << (y % 64);
  }
  for (const auto& t : tables.trans) {
    uint16_t from = state_of(tables.trans_keys[t.group]);
    if (last_group[from] != static_cast<int64_t>(t.group)) continue;
    uint16_t to = state_of(t.to);
    trans[to * S + from] = t.log_prob;
    hmm.predecessors_[to * W + from / 64] |= uint64_t{1} << (from % 64);
  }
  hmm.trans_rank_.assign(S * S, 0);
  for (size_t to = 0; to < S; ++to) {
    hmm.trans_begin_.push_back(static_cast<uint32_t>(hmm.trans_value_.size()));
    for (size_t from = 0; from < S; ++from) {
      if (!TestBit(hmm.predecessors_.data() + to * W, from)) continue;
      hmm.trans_rank_[to * S + from] =
          static_cast<uint16_t>(hmm.trans_value_.size() - hmm.trans_begin_.back());
      hmm.trans_value_.push_back(trans[to * S + from]);
    }
  }
  hmm.trans_begin_.push_back(static_cast<uint32_t>(hmm.trans_value_.size()));

  // Character states: the last entry of a character wins; an empty tuple
  // counts as no entry.
  std::vector<int64_t> char_entry(kHanCount, -1);
  for (size_t i = 0; i < tables.char_states.size(); ++i) {
    char32_t ch = tables.char_states[i].ch;
    if (ch >= kHanFirst && ch <= kHanLast) char_entry[ch - kHanFirst] = static_cast<int64_t>(i);
  }
  hmm.char_begin_.push_back(0);
  std::vector<uint16_t> states;
  for (uint32_t h = 0; h < kHanCount; ++h) {
    states.clear();
    if (char_entry[h] >= 0) {
      const auto& cs = tables.char_states[char_entry[h]];
      for (uint32_t i = 0; i < cs.count; ++i) {
        states.push_back(state_of(tables.state_pool[cs.begin + i]));
      }
      std::sort(states.begin(), states.end());
      states.erase(std::unique(states.begin(), states.end()), states.end());
    }
    hmm.char_state_.insert(hmm.char_state_.end(), states.begin(), states.end());
    hmm.char_begin_.push_back(static_cast<uint32_t>(hmm.char_state_.size()));
  }

  // Emissions by character, then state; within an inner dict a repeated
  // character keeps its last value.
  std::fill(last_group.begin(), last_group.end(), -1);
  for (size_t g = 0; g < tables.emit_keys.size(); ++g) {
    last_group[state_of(tables.emit_keys[g])] = static_cast<int64_t>(g);
  }
  struct Item {
    uint32_t h;
    uint16_t state;
    uint32_t order;
    double log_prob;
  };
  std::vector<Item> items;
  for (size_t i = 0; i < tables.emit.size(); ++i) {
    const auto& e = tables.emit[i];
    uint16_t state = state_of(tables.emit_keys[e.group]);
    if (last_group[state] != static_cast<int64_t>(e.group)) continue;
    if (e.ch < kHanFirst || e.ch > kHanLast) continue;  // never looked up
    items.push_back({e.ch - kHanFirst, state, static_cast<uint32_t>(i), e.log_prob});
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.h != b.h) return a.h < b.h;
    if (a.state != b.state) return a.state < b.state;
    return a.order < b.order;
  });
  hmm.emit_begin_.assign(kHanCount + 1, 0);
  for (size_t i = 0; i < items.size(); ++i) {
    const bool repeated = i + 1 < items.size() && items[i + 1].h == items[i].h &&
                          items[i + 1].state == items[i].state;
    if (repeated) continue;
    hmm.emit_state_.push_back(items[i].state);
    hmm.emit_log_prob_.push_back(items[i].log_prob);
    hmm.emit_begin_[items[i].h + 1] = static_cast<uint32_t>(hmm.emit_state_.size());
  }
  for (uint32_t h = 1; h <= kHanCount; ++h) {
    hmm.emit_begin_[h] = std::max(hmm.emit_begin_[h], hmm.emit_begin_[h - 1]);
  }
  for (uint32_t h = 0; h < kHanCount; ++h) {
    uint32_t cursor = hmm.emit_begin_[h];
    for (uint32_t i = hmm.char_begin_[h]; i < hmm.char_begin_[h + 1]; ++i) {
      hmm.char_emit_.push_back(Emission(hmm.emit_state_.data(), hmm.emit_log_prob_.data(), &cursor,
                                        hmm.emit_begin_[h + 1], hmm.char_state_[i]));
    }
  }
  hmm.DeriveLookups();
  hmm.id_ = NewModelId();
  // A lone character's tag: the best of its first step, as Cut would find.
  // Only for characters with states of their own: the others weigh every
  // state, which costs too much to do for each of them at every build, and
  // are rare.
  PosHmmScratch scratch;
  hmm.single_tag_.assign(kHanCount, kNoTag);
  for (uint32_t h = 0; h < kHanCount; ++h) {
    if (hmm.char_begin_[h] == hmm.char_begin_[h + 1]) continue;
    scratch.state.clear();
    scratch.back.clear();
    scratch.step_begin.clear();
    scratch.score.resize(keys.size());
    hmm.FirstStep(h, 0, &scratch);
    const uint16_t best = BestOfStep(scratch.score.data(), scratch.state.size());
    hmm.single_tag_[h] = hmm.tag_[scratch.state[best]];
  }
  *out = std::move(hmm);
  return Status::kOk;
}

void PosHmm::DeriveLookups() {
  const size_t S = position_.size(), W = Words();
  successors_.assign(S * W, 0);
  max_trans_in_.assign(S, kMinInf);
  few_count_.assign(S, 0);
  few_from_.assign(S * kFewPredecessors, 0);
  few_trans_.assign(S * kFewPredecessors, 0);
  for (size_t to = 0; to < S; ++to) {
    for (size_t from = 0; from < S; ++from) {
      if (!TestBit(predecessors_.data() + to * W, from)) continue;
      successors_[from * W + to / 64] |= uint64_t{1} << (to % 64);
      const double trans = trans_value_[trans_begin_[to] + trans_rank_[to * S + from]];
      max_trans_in_[to] = std::max(max_trans_in_[to], trans);
      uint8_t& count = few_count_[to];
      if (count < kFewPredecessors) {
        few_from_[to * kFewPredecessors + count] = static_cast<uint16_t>(from);
        few_trans_[to * kFewPredecessors + count] = trans;
      }
      if (count <= kFewPredecessors) ++count;  // past kFewPredecessors: many
    }
  }
}

template <size_t kWords>
bool PosHmm::BestPredecessor(uint16_t y, double emit, const PosHmmScratch& w, double* score,
                             size_t* from) const {
  const size_t S = position_.size(), W = kWords != 0 ? kWords : Words();
  const uint64_t* prev_bits = w.prev_bits.data();
  const double* prev_score = w.prev_score.data();
  double best = kMinInf;
  size_t best_from = 0;
  bool found = false;
  if (few_count_[y] <= kFewPredecessors) {
    // A state entered from few others (E and M: from B and M of one tag),
    // by their list, in rising state order.
    const uint16_t* from_list = few_from_.data() + y * kFewPredecessors;
    const double* trans_list = few_trans_.data() + y * kFewPredecessors;
    for (size_t i = 0; i < few_count_[y]; ++i) {
      const uint16_t y0 = from_list[i];
      if (!TestBit(prev_bits, y0)) continue;
      double v = prev_score[y0] + trans_list[i];
      v += emit;
      found = true;
      if (v >= best) {
        best = v;
        best_from = y0;
      }
    }
  } else {
    // jieba takes the max over every state of the last step of
    // (score + transition) + emission, adding in that order. A state with
    // no transition to y scores -inf, and when some state has a finite one,
    // the max over the transitions that exist, in rising state order with
    // >= on ties, is the same pick.
    const double* trans = trans_value_.data() + trans_begin_[y];
    const uint16_t* rank = trans_rank_.data() + y * S;
    const uint64_t* pred = predecessors_.data() + y * W;
    for (size_t k = 0; k < W; ++k) {
      const uint64_t both = pred[k] & prev_bits[k];
      found |= both != 0;
      for (uint64_t bits = both; bits != 0; bits &= bits - 1) {
        const size_t y0 = k * 64 + static_cast<size_t>(__builtin_ctzll(bits));
        double v = prev_score[y0] + trans[rank[y0]];
        v += emit;
        const bool better = v >= best;  // selects, so that no branch mispredicts
        best = better ? v : best;
        best_from = better ? y0 : best_from;
      }
    }
  }
  *score = best;
  *from = best_from;
  return found;
}

void PosHmm::StatesIn(uint32_t h, const uint64_t* bits, PosHmmScratch* w) const {
  w->candidates.clear();
  w->candidate_emit.clear();
  AppendBits(bits, Words(), &w->candidates);
  uint32_t cursor = emit_begin_[h];
  for (uint16_t y : w->candidates) {
    w->candidate_emit.push_back(
        Emission(emit_state_.data(), emit_log_prob_.data(), &cursor, emit_begin_[h + 1], y));
  }
}

void PosHmm::StatesOf(uint32_t h, const uint64_t* only, PosHmmScratch* w) const {
  if (char_begin_[h] == char_begin_[h + 1]) {
    if (only == nullptr) {
      StatesIn(h, all_states_.data(), w);
      return;
    }
    uint64_t bits[kMaxWords];
    for (size_t k = 0; k < Words(); ++k) bits[k] = all_states_[k] & only[k];
    StatesIn(h, bits, w);
    return;
  }
  const uint32_t first = char_begin_[h], count = char_begin_[h + 1] - first;
  w->candidates.resize(count);
  w->candidate_emit.resize(count);
  uint16_t* states = w->candidates.data();
  double* emits = w->candidate_emit.data();
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t y = char_state_[first + i];
    states[kept] = y;
    emits[kept] = char_emit_[first + i];
    kept += only == nullptr || TestBit(only, y);
  }
  w->candidates.resize(kept);
  w->candidate_emit.resize(kept);
}

void PosHmm::FirstStep(uint32_t h, uint16_t back, PosHmmScratch* w) const {
  StatesOf(h, nullptr, w);
  const size_t count = w->candidates.size();
  w->step_begin.push_back(static_cast<uint32_t>(w->state.size()));
  uint16_t* state = w->state.Extend(count);
  uint16_t* back_of = w->back.Extend(count);
  double* score = w->score.data();
  for (size_t i = 0; i < count; ++i) {
    score[i] = start_[w->candidates[i]] + w->candidate_emit[i];
    state[i] = w->candidates[i];
    back_of[i] = back;
  }
}

void PosHmm::Cut(const Symbol* han, uint32_t n, uint32_t base, PosHmmScratch* w,
                 std::vector<WordPiece>* out) const {
  if (n == 1 && single_tag_[HanIndex(han[0])] != kNoTag) {
    out->push_back({base, base + 1, single_tag_[HanIndex(han[0])]});
    return;
  }
  RunMemo::Slot* slot = nullptr;
  if (n <= RunMemo::kMaxRun) {
    uint64_t h = n;
    for (uint32_t i = 0; i < n; ++i) h = (h ^ han[i]) * 0x9E3779B97F4A7C15ULL;
    if (w->memo.slots.empty()) w->memo.slots.resize(RunMemo::kSlots);
    slot = &w->memo.slots[(h >> 40) & (RunMemo::kSlots - 1)];
    if (slot->model == id_ && slot->length == n && std::equal(han, han + n, slot->han)) {
      uint32_t begin = 0;
      for (uint32_t p = 0; p < slot->piece_count; ++p) {
        out->push_back({base + begin, base + slot->piece_end[p], slot->tag[p]});
        begin = slot->piece_end[p];
      }
      return;
    }
  }
  const size_t first_piece = out->size();
  // jieba's tables have 256 states: four words of bits, which a loop of
  // fixed length keeps in registers.
  if (Words() == 4) {
    CutRun<4>(han, n, base, w, out);
  } else {
    CutRun<0>(han, n, base, w, out);
  }
  if (slot != nullptr && out->size() - first_piece <= RunMemo::kMaxRun) {
    slot->model = id_;
    slot->length = n;
    std::copy(han, han + n, slot->han);
    slot->piece_count = static_cast<uint8_t>(out->size() - first_piece);
    for (uint32_t p = 0; p < slot->piece_count; ++p) {
      const WordPiece& piece = (*out)[first_piece + p];
      slot->piece_end[p] = static_cast<uint8_t>(piece.end - base);
      slot->tag[p] = piece.tag;
    }
  }
}

template <size_t kWords>
void PosHmm::CutRun(const Symbol* han, uint32_t n, uint32_t base, PosHmmScratch* w,
                    std::vector<WordPiece>* out) const {
  const size_t S = position_.size(), W = kWords != 0 ? kWords : Words();
  w->step_begin.clear();
  w->state.clear();
  w->back.clear();
  w->prev_bits.resize(W);
  w->prev_score.resize(S);
  w->prev_index.resize(S);
  w->score.resize(S);  // a step holds each state at most once
  FirstStep(HanIndex(han[0]), 0, w);

  for (uint32_t t = 1; t < n; ++t) {
    const uint32_t h = HanIndex(han[t]);
    const uint32_t prev_begin = w->step_begin[t - 1];
    const uint32_t prev_count = static_cast<uint32_t>(w->state.size()) - prev_begin;
    // The last step by state: its score, its index and a bit each.
    uint64_t* prev_bits = w->prev_bits.data();
    double* prev_score = w->prev_score.data();
    uint16_t* prev_index = w->prev_index.data();
    double* score = w->score.data();
    std::fill(prev_bits, prev_bits + W, 0);
    double prev_max = kMinInf;
    const uint16_t* prev_state = w->state.data() + prev_begin;  // until the states grow
    for (uint32_t j = 0; j < prev_count; ++j) {
      const uint16_t y0 = prev_state[j];
      prev_score[y0] = score[j];
      prev_max = std::max(prev_max, score[j]);
      prev_index[y0] = static_cast<uint16_t>(j);
      prev_bits[y0 / 64] |= uint64_t{1} << (y0 % 64);
    }

    // Each state jieba weighs gets the best of its predecessors. At the last
    // step only the winner matters: a state whose best conceivable score
    // (the best of the last step plus its best transition in, plus its
    // emission) is below the best found can neither win nor tie, as rounding
    // keeps sums in order, and is left out.
    const bool last = t + 1 == n;
    const uint32_t begin = static_cast<uint32_t>(w->state.size());
    w->step_begin.push_back(begin);
    uint32_t count = 0;
    double step_best = kMinInf;
    uint16_t* state = nullptr;
    uint16_t* back = nullptr;
    // Weighs y when the last step leads to it.
    const auto weigh = [&](uint16_t y, double emit) {
      if (last) {
        double bound = prev_max + max_trans_in_[y];
        bound += emit;
        if (bound < step_best) return;
      }
      double best;
      size_t best_from;
      if (!BestPredecessor<kWords>(y, emit, *w, &best, &best_from)) return;
      step_best = std::max(step_best, best);
      state[count] = y;
      score[count] = best;
      back[count] = prev_index[best_from];
      ++count;
    };
    // The states jieba weighs: the character's own that the last step leads
    // to, or failing those, every state it leads to; a character without
    // states of its own has all of the transition table's.
    const uint32_t own_first = char_begin_[h], own_end = char_begin_[h + 1];
    if (own_first != own_end) {
      state = w->state.Extend(own_end - own_first);
      back = w->back.Extend(own_end - own_first);
      for (uint32_t i = own_first; i < own_end; ++i) weigh(char_state_[i], char_emit_[i]);
      w->state.Truncate(begin + count);
      w->back.Truncate(begin + count);
    }
    if (count == 0) {
      // The states the last step leads to (which may have moved as the
      // states grew).
      prev_state = w->state.data() + prev_begin;
      uint64_t expect[kMaxWords] = {};
      for (uint32_t j = 0; j < prev_count; ++j) {
        const uint64_t* next = successors_.data() + prev_state[j] * W;
        for (size_t k = 0; k < W; ++k) expect[k] |= next[k];
      }
      uint64_t leads = 0;
      for (size_t k = 0; k < W; ++k) leads |= expect[k];
      if (leads == 0) {
        // No state of the last step leads anywhere (jieba would fail here):
        // close the path there and start afresh.
        w->step_begin.Truncate(t);
        FirstStep(h, BestOfStep(score, prev_count), w);
        continue;
      }
      if (own_first != own_end) {
        StatesIn(h, expect, w);
      } else {
        StatesOf(h, expect, w);
        if (w->candidates.empty()) StatesIn(h, expect, w);
      }
      state = w->state.Extend(w->candidates.size());
      back = w->back.Extend(w->candidates.size());
      for (size_t c = 0; c < w->candidates.size(); ++c) {
        weigh(w->candidates[c], w->candidate_emit[c]);
      }
      w->state.Truncate(begin + count);
      w->back.Truncate(begin + count);
    }
  }

  // Trace the path back, then cut it where a word ends (E or S).
  w->path.resize(n);
  const uint32_t last_begin = w->step_begin[n - 1];
  uint32_t k = BestOfStep(w->score.data(), w->state.size() - last_begin);
  for (uint32_t t = n; t-- > 0;) {
    w->path[t] = w->state[w->step_begin[t] + k];
    k = w->back[w->step_begin[t] + k];
  }
  // A path that breaks the B M* E / S pattern cannot come from jieba's
  // transitions; if one did, pending characters join the next word rather
  // than being dropped.
  uint32_t next = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t position = position_[w->path[i]];
    if (position == 1 || position == 3) {  // E or S
      out->push_back({base + next, base + i + 1, tag_[w->path[i]]});
      next = i + 1;
    }
  }
  if (next < n) out->push_back({base + next, base + n, tag_[w->path[next]]});
}

void PosHmm::Save(BinaryWriter* out) const {
  out->PutArray(position_);
  out->PutArray(tag_);
  out->PutArray(start_);
  out->PutArray(predecessors_);
  out->PutArray(trans_begin_);
  out->PutArray(trans_rank_);
  out->PutArray(trans_value_);
  out->PutArray(all_states_);
  out->PutArray(char_begin_);
  out->PutArray(char_state_);
  out->PutArray(char_emit_);
  out->PutArray(emit_begin_);
  out->PutArray(emit_state_);
  out->PutArray(emit_log_prob_);
  out->PutArray(single_tag_);
}

bool PosHmm::Restore(BinaryReader* in, size_t tag_count) {
  constexpr size_t kMaxEntries = size_t{1} << 28;
  bool ok = in->GetArray(&position_, kMaxStates) && in->GetArray(&tag_, kMaxStates) &&
            in->GetArray(&start_, kMaxStates) &&
            in->GetArray(&predecessors_, kMaxStates * kMaxStates / 64) &&
            in->GetArray(&trans_begin_, kMaxStates + 1) &&
            in->GetArray(&trans_rank_, kMaxStates * kMaxStates) &&
            in->GetArray(&trans_value_, kMaxStates * kMaxStates) &&
            in->GetArray(&all_states_, kMaxStates / 64) &&
            in->GetArray(&char_begin_, kHanCount + 1) && in->GetArray(&char_state_, kMaxEntries) &&
            in->GetArray(&char_emit_, kMaxEntries) && in->GetArray(&emit_begin_, kHanCount + 1) &&
            in->GetArray(&emit_state_, kMaxEntries) && in->GetArray(&emit_log_prob_, kMaxEntries) &&
            in->GetArray(&single_tag_, kHanCount) && CheckShape(tag_count);
  if (!ok) {
    *this = PosHmm();
    return false;
  }
  DeriveLookups();
  id_ = NewModelId();
  return true;
}

bool PosHmm::CheckShape(size_t tag_count) const {
  const size_t S = position_.size(), W = Words();
  if (S == 0 || tag_.size() != S || start_.size() != S || predecessors_.size() != S * W ||
      trans_begin_.size() != S + 1 || trans_rank_.size() != S * S || all_states_.size() != W ||
      char_begin_.size() != kHanCount + 1 || emit_begin_.size() != kHanCount + 1 ||
      emit_log_prob_.size() != emit_state_.size() || char_emit_.size() != char_state_.size() ||
      single_tag_.size() != kHanCount) {
    return false;
  }
  for (TagId tag : single_tag_) {
    if (tag != kNoTag && tag >= tag_count) return false;
  }
  for (size_t y = 0; y < S; ++y) {
    if (position_[y] > 3 || tag_[y] >= tag_count || std::isnan(start_[y])) return false;
  }
  // Every transition Cut reads is there, and finite, which Cut relies on.
  if (trans_begin_[0] != 0 || trans_begin_[S] != trans_value_.size()) return false;
  for (size_t to = 0; to < S; ++to) {
    if (trans_begin_[to + 1] < trans_begin_[to] || trans_begin_[to + 1] > trans_value_.size()) {
      return false;
    }
    for (size_t from = 0; from < S; ++from) {
      if (TestBit(predecessors_.data() + to * W, from) &&
          trans_rank_[to * S + from] >= trans_begin_[to + 1] - trans_begin_[to]) {
        return false;
      }
    }
  }
  for (double p : trans_value_) {
    if (!std::isfinite(p)) return false;
  }
  // Bits past the last state would name states that do not exist.
  const auto clean = [&](const uint64_t* bits) {
    return S % 64 == 0 || (bits[W - 1] >> (S % 64)) == 0;
  };
  bool any_state = false;
  for (size_t w = 0; w < W; ++w) any_state |= all_states_[w] != 0;
  if (!any_state || !clean(all_states_.data())) return false;
  for (size_t y = 0; y < S; ++y) {
    if (!clean(predecessors_.data() + y * W)) return false;
  }
  // Per character, states strictly rising and in range.
  const auto check_lists = [&](const std::vector<uint32_t>& begin,
                               const std::vector<uint16_t>& list) {
    if (begin[0] != 0 || begin[kHanCount] != list.size()) return false;
    for (uint32_t h = 0; h < kHanCount; ++h) {
      if (begin[h + 1] < begin[h] || begin[h + 1] > list.size()) return false;
      for (uint32_t i = begin[h]; i < begin[h + 1]; ++i) {
        if (list[i] >= S || (i > begin[h] && list[i] <= list[i - 1])) return false;
      }
    }
    return true;
  };
  if (!check_lists(char_begin_, char_state_) || !check_lists(emit_begin_, emit_state_)) {
    return false;
  }
  for (const std::vector<double>* list : {&emit_log_prob_, &char_emit_}) {
    for (double p : *list) {
      if (std::isnan(p)) return false;
    }
  }
  return true;
}

}  // namespace quorl::lexical
