#include "engine/lexical/prefix_dictionary.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>

#include "engine/core/encoding.h"
#include "engine/lexical/binary_io.h"

namespace quorl::lexical {
namespace {

// The bytes Python's bytes.strip() removes, as jieba strips each line.
bool IsStripped(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The word is held as an offset, not a pointer, because the pool may move while it grows.
struct Entry {
  uint32_t begin;   // into the symbol pool
  uint32_t length;
  uint64_t freq;
  TagId tag;
};

// Takes decimal digits only, with no sign. At most 18 of them keep the value below 10^18, so the
// 64-bit arithmetic cannot wrap; *freq is written only on success.
bool ParseFrequency(std::string_view text, uint64_t* freq) {
  if (text.empty() || text.size() > 18) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  *freq = value;
  return true;
}

constexpr uint32_t kMaxCells = PrefixDictionary::kMaxCells;

// Lays out the cells of a double array: hands out bases at which a set of
// codes lands on free cells, and takes those cells. The search tries 64
// bases at a time on a bit set of the taken cells.
class CellPlanner {
 public:
  explicit CellPlanner(uint32_t max_code) : max_code_(max_code) {
    Grow(2 * size_t{max_code} + 128);
    Take(0);  // the root's
  }

  // The first base at which every one of codes (rising, at least one) lands
  // on a free cell, those cells then taken; above kMaxCells when the array
  // would outgrow that.
  uint32_t Place(const std::vector<PrefixDictionary::Code>& codes) {
    const uint32_t first = codes[0];
    uint64_t base = first_free_ > first ? first_free_ - first : 0;
    for (;; base += 64) {
      if (base > kMaxCells) return kMaxCells + 1;
      Grow(base + max_code_ + 128);
      // Where the first code lands on two full words, no base of these 64
      // fits: skip to the next word with a free cell.
      const uint64_t w0 = (base + first) / 64;
      if (taken_[w0] == ~uint64_t{0} && taken_[w0 + 1] == ~uint64_t{0}) {
        const uint64_t w1 = NextWordWithRoom(w0 + 2);
        if (w1 * 64 > base + first + 127) base = w1 * 64 - first - 127;
        continue;
      }
      uint64_t fit = ~uint64_t{0};
      for (size_t i = 0; i < codes.size() && fit != 0; ++i) fit &= ~TakenFrom(base + codes[i]);
      if (fit != 0) {
        base += static_cast<uint64_t>(__builtin_ctzll(fit));
        if (base > kMaxCells) return kMaxCells + 1;
        for (PrefixDictionary::Code c : codes) Take(static_cast<uint32_t>(base + c));
        highest_base_ = std::max(highest_base_, static_cast<uint32_t>(base));
        return static_cast<uint32_t>(base);
      }
    }
  }

  // Cells enough for every base plus every code, and every taken cell.
  size_t Size() const {
    return std::max<size_t>(highest_cell_ + 1, size_t{highest_base_} + max_code_ + 1);
  }

 private:
  // Bit j: whether cell pos + j is taken.
  uint64_t TakenFrom(uint64_t pos) const {
    const uint64_t word = pos / 64, shift = pos % 64;
    const uint64_t low = taken_[word] >> shift;
    return shift == 0 ? low : low | taken_[word + 1] << (64 - shift);
  }
  // The first word from w on that has a free cell.
  uint64_t NextWordWithRoom(uint64_t w) const {
    for (uint64_t s = w / 64; s < full_.size(); ++s) {
      uint64_t room = ~full_[s];
      if (s == w / 64) room &= ~uint64_t{0} << (w % 64);
      if (room != 0) return s * 64 + static_cast<uint64_t>(__builtin_ctzll(room));
    }
    return full_.size() * 64;
  }
  void Grow(uint64_t n) {
    if (n <= cells_) return;
    cells_ = std::max<uint64_t>(n, 2 * cells_);
    taken_.resize(cells_ / 64 + 2, 0);
    full_.resize(taken_.size() / 64 + 1, 0);
  }
  void Take(uint32_t t) {
    taken_[t / 64] |= uint64_t{1} << (t % 64);
    if (taken_[t / 64] == ~uint64_t{0}) full_[t / 4096] |= uint64_t{1} << (t / 64 % 64);
    while (taken_[first_free_ / 64] >> (first_free_ % 64) & 1) ++first_free_;
    highest_cell_ = std::max(highest_cell_, t);
  }

  uint32_t max_code_;
  uint64_t cells_ = 0;
  std::vector<uint64_t> taken_;
  std::vector<uint64_t> full_;  // bit w: whether taken_[w] is full
  uint32_t first_free_ = 0;
  uint32_t highest_base_ = 0, highest_cell_ = 0;
};

}  // namespace

Status PrefixDictionary::Read(std::string_view text, const std::string& file, TagSet* tags,
                              PrefixDictionary* out, std::string* error) {
  std::vector<Symbol> pool;
  std::vector<Entry> entries;
  uint64_t total = 0;
  size_t line_number = 0;
  const auto fail = [&](const char* what) {
    *error = file + ": line " + std::to_string(line_number) + ": " + what;
    return Status::kBadData;
  };
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    while (!line.empty() && IsStripped(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsStripped(line.back())) line.remove_suffix(1);
    if (line.empty()) continue;

    // Exactly three fields split on single spaces, as jieba's tagger requires.
    size_t space1 = line.find(' ');
    size_t space2 = space1 == std::string_view::npos ? space1 : line.find(' ', space1 + 1);
    if (space2 == std::string_view::npos || line.find(' ', space2 + 1) != std::string_view::npos) {
      return fail("expected \"word frequency tag\"");
    }
    std::string_view word = line.substr(0, space1);
    std::string_view tag = line.substr(space2 + 1);
    uint64_t freq;
    if (word.empty() || tag.empty()) return fail("expected \"word frequency tag\"");
    if (!ParseFrequency(line.substr(space1 + 1, space2 - space1 - 1), &freq)) {
      return fail("bad frequency");
    }
    if (total + freq < total) return fail("frequencies overflow");
    total += freq;

    size_t begin = pool.size();
    bool reachable = true;
    for (size_t i = 0; i < word.size();) {
      char32_t cp;
      i += DecodeChar(word, i, Encoding::kUtf8, &cp);
      if (cp == kInvalidChar) {
        pool.resize(begin);
        return fail("invalid UTF-8");
      }
      Symbol s = SymbolOf(cp);
      reachable &= IsWordSymbol(s);
      pool.push_back(s);
    }
    TagId tag_id = tags->Intern(tag);
    if (tag_id == kNoTag) return fail("too many tags");
    if (!reachable || pool.size() - begin > 0xFFFF || pool.size() > 0xFFFFFFFFu) {
      pool.resize(begin);
      continue;
    }
    entries.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(pool.size() - begin),
                       freq, tag_id});
  }
  if (total == 0) {
    *error = file + ": no word has a frequency";
    return Status::kBadData;
  }

  // Sorted by symbols, repeated words in file order, so that a word's own
  // line comes first in its range and the last of its lines wins, as in jieba.
  std::vector<uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const Symbol* pa = pool.data() + entries[a].begin;
    const Symbol* pb = pool.data() + entries[b].begin;
    return std::lexicographical_compare(pa, pa + entries[a].length, pb, pb + entries[b].length);
  });

  // Breadth first over ranges of the sorted words that share a prefix: a
  // node per range, its children the ranges that share one symbol more.
  struct Range {
    uint32_t lo, hi, depth;
  };
  struct PlannedNode {
    uint32_t parent;  // index in planned; 0 is the root
    Symbol label;
    const Entry* own;  // the node's dictionary line, if any
  };
  std::vector<Range> queue;
  std::vector<PlannedNode> planned;
  queue.push_back({0, static_cast<uint32_t>(order.size()), 0});
  planned.push_back({0, kOtherSymbol, nullptr});
  for (size_t q = 0; q < queue.size(); ++q) {
    Range r = queue[q];
    uint32_t i = r.lo;
    while (i < r.hi && entries[order[i]].length == r.depth) ++i;
    while (i < r.hi) {
      Symbol s = pool[entries[order[i]].begin + r.depth];
      uint32_t j = i;
      const Entry* own = nullptr;
      while (j < r.hi && pool[entries[order[j]].begin + r.depth] == s) {
        if (entries[order[j]].length == r.depth + 1) own = &entries[order[j]];
        ++j;
      }
      queue.push_back({i, j, r.depth + 1});
      planned.push_back({static_cast<uint32_t>(q), s, own});
      i = j;
    }
  }

  // Codes by the weight of the words that hold each symbol, the heaviest
  // first: the children of the nodes a text visits most crowd into few
  // cells, and the array packs densely.
  std::vector<uint64_t> weight(kSymbolCount, 0);
  for (const Entry& e : entries) {
    for (uint32_t i = 0; i < e.length; ++i) weight[pool[e.begin + i]] += e.freq + 1;
  }
  std::vector<Symbol> by_weight;
  for (Symbol s = 0; s < kSymbolCount; ++s) {
    if (weight[s] != 0) by_weight.push_back(s);
  }
  std::stable_sort(by_weight.begin(), by_weight.end(),
                   [&](Symbol a, Symbol b) { return weight[a] > weight[b]; });
  PrefixDictionary dict;
  dict.code_.assign(kSymbolCount, 0);
  for (size_t i = 0; i < by_weight.size(); ++i) dict.code_[by_weight[i]] = static_cast<Code>(i + 1);
  const uint32_t max_code = static_cast<uint32_t>(by_weight.size());

  // Each node's children sit in one stretch of planned, in the order of
  // their parents.
  std::vector<uint32_t> first_child(planned.size() + 1, static_cast<uint32_t>(planned.size()));
  for (size_t k = planned.size(); k-- > 1;) {
    first_child[planned[k].parent] = static_cast<uint32_t>(k);
  }
  for (size_t q = planned.size(); q-- > 0;) {
    first_child[q] = std::min(first_child[q], first_child[q + 1]);
  }

  // Every node's children are placed at once, at the first base where all
  // their cells are free. A node's own cell is its parent's base plus its
  // code, so bases can be chosen in any order: the nodes with the most
  // children first, while the array is empty, then the smaller ones, which
  // fill the holes between.
  std::vector<uint32_t> parents;
  for (uint32_t q = 0; q < planned.size(); ++q) {
    if (first_child[q] != first_child[q + 1]) parents.push_back(q);
  }
  std::stable_sort(parents.begin(), parents.end(), [&](uint32_t a, uint32_t b) {
    return first_child[a + 1] - first_child[a] > first_child[b + 1] - first_child[b];
  });
  CellPlanner planner(max_code);
  std::vector<uint32_t> base_of(planned.size(), 0);
  std::vector<Code> codes;
  for (uint32_t q : parents) {
    codes.clear();
    for (uint32_t k = first_child[q]; k < first_child[q + 1]; ++k) {
      codes.push_back(dict.code_[planned[k].label]);
    }
    std::sort(codes.begin(), codes.end());
    base_of[q] = planner.Place(codes);
    if (base_of[q] > kMaxCells) {
      *error = file + ": too many words";
      return Status::kBadData;
    }
  }
  if (planner.Size() > kMaxCells) {
    *error = file + ": too many words";
    return Status::kBadData;
  }
  // Breadth first, a parent's cell is known before its children's.
  std::vector<Node> cell_of(planned.size(), kNoNode);
  std::vector<uint32_t> check(planner.Size(), kFreeCell);
  for (size_t k = 1; k < planned.size(); ++k) {
    const uint32_t parent = planned[k].parent;
    cell_of[k] = base_of[parent] + dict.code_[planned[k].label];
    check[cell_of[k]] = cell_of[parent];
  }
  std::vector<uint32_t> base(check.size(), 0);
  for (uint32_t q : parents) base[cell_of[q]] = base_of[q];

  // Scores by frequency, each distinct one computed and stored once.
  const double log_total = std::log(static_cast<double>(total));
  dict.unknown_log_prob_ = std::log(1.0) - log_total;
  std::vector<uint64_t> freqs;
  for (size_t k = 1; k < planned.size(); ++k) {
    if (planned[k].own != nullptr && planned[k].own->freq > 0) freqs.push_back(planned[k].own->freq);
  }
  std::sort(freqs.begin(), freqs.end());
  freqs.erase(std::unique(freqs.begin(), freqs.end()), freqs.end());
  if (freqs.size() > 0xFFFF - 1) {
    *error = file + ": more than 65534 distinct frequencies";
    return Status::kBadData;
  }
  dict.scores_.assign(1, 0.0);
  for (uint64_t freq : freqs) dict.scores_.push_back(std::log(static_cast<double>(freq)) - log_total);
  std::vector<uint32_t> score(check.size(), 0);
  dict.tag_.assign(check.size(), kNoTag);
  for (size_t k = 1; k < planned.size(); ++k) {
    const Entry* own = planned[k].own;
    if (own == nullptr) continue;
    dict.tag_[cell_of[k]] = own->tag;
    if (own->freq > 0) {
      score[cell_of[k]] = static_cast<uint32_t>(
          std::lower_bound(freqs.begin(), freqs.end(), own->freq) - freqs.begin() + 1);
    }
  }
  dict.cells_.resize(check.size());
  for (size_t t = 0; t < check.size(); ++t) {
    dict.cells_[t] = MakeCell(base[t], check[t], score[t]);
  }
  dict.DeriveNonHanStarts();
  *out = std::move(dict);
  return Status::kOk;
}

// The result may be a mere prefix, so callers wanting a word must test IsWord. The loop has to
// stop at kNoNode: that value is also the root, and Next would start over with a one-symbol
// prefix.
PrefixDictionary::Node PrefixDictionary::Find(const Symbol* word, size_t length) const {
  if (length == 0) return kNoNode;
  Node node = Start(word[0]);
  for (size_t i = 1; i < length && node != kNoNode; ++i) node = Next(node, word[i]);
  return node;
}

void PrefixDictionary::DeriveNonHanStarts() {
  starts_non_han_word_.assign(kSymbolCount, 0);
  std::vector<Code> non_han;
  for (Symbol s = kFirstAsciiSymbol; s < kSymbolCount; ++s) {
    if (code_[s] != 0) non_han.push_back(code_[s]);
  }
  // Depth first from each non-Han symbol's node, through non-Han children.
  // A restored array may hold cycles: past a depth or a number of steps the
  // answer is yes, which only costs the shortcut.
  constexpr uint32_t kMaxDepth = 64;
  size_t budget = size_t{1} << 22;
  std::vector<std::pair<Node, uint32_t>> stack;  // node, depth
  for (Symbol s = kFirstAsciiSymbol; s < kSymbolCount; ++s) {
    const Node start = Start(s);
    if (start == kNoNode) continue;
    stack.assign(1, {start, 1});
    while (!stack.empty() && !starts_non_han_word_[s]) {
      const auto [node, depth] = stack.back();
      stack.pop_back();
      if ((depth >= 2 && IsWord(node)) || depth >= kMaxDepth || budget == 0) {
        starts_non_han_word_[s] = 1;
        break;
      }
      --budget;
      for (Code c : non_han) {
        const Node child = Child(node, c);
        if (child != kNoNode) stack.push_back({child, depth + 1});
      }
    }
  }
}

void PrefixDictionary::Save(BinaryWriter* out) const {
  out->PutArray(code_);
  out->PutArray(cells_);
  out->PutArray(scores_);
  out->PutArray(tag_);
  out->PutDouble(unknown_log_prob_);
}

bool PrefixDictionary::Restore(BinaryReader* in, size_t tag_count) {
  if (!in->GetArray(&code_, kSymbolCount) || !in->GetArray(&cells_, kMaxCells) ||
      !in->GetArray(&scores_, 0xFFFF) || !in->GetArray(&tag_, kMaxCells) ||
      !in->GetDouble(&unknown_log_prob_) || !CheckShape(tag_count)) {
    *this = PrefixDictionary();
    return false;
  }
  DeriveNonHanStarts();
  return true;
}

bool PrefixDictionary::CheckShape(size_t tag_count) {
  if (code_.size() != kSymbolCount || cells_.empty() || tag_.size() != cells_.size() ||
      !std::isfinite(unknown_log_prob_)) {
    return false;
  }
  // Codes belong to word symbols only, so a walk never starts elsewhere.
  Code max_code = 0;
  for (Symbol s = 0; s < kSymbolCount; ++s) {
    if (code_[s] != 0 && !IsWordSymbol(s)) return false;
    max_code = std::max(max_code, code_[s]);
  }
  // Every step of every walk reads inside the array, and every word's score
  // is there and finite.
  if (scores_.empty()) return false;
  for (double score : scores_) {
    if (!std::isfinite(score)) return false;
  }
  const size_t size = cells_.size();
  if (CheckOf(cells_[0]) != kFreeCell) return false;
  // Reduced without branching (the loop runs over every cell at each load):
  // the largest base and score index, and whether any check is out of range.
  uint32_t max_base = 0, max_score = 0, bad_check = 0;
  for (Cell cell : cells_) {
    const uint32_t check = CheckOf(cell);
    max_base = std::max(max_base, BaseOf(cell));
    max_score = std::max(max_score, ScoreOf(cell));
    bad_check |= static_cast<uint32_t>(check >= size) & static_cast<uint32_t>(check != kFreeCell);
  }
  if (max_base + size_t{max_code} >= size || max_score >= scores_.size() || bad_check != 0) {
    return false;
  }
  uint32_t bad_tag = 0;
  for (TagId tag : tag_) {
    bad_tag |= static_cast<uint32_t>(tag != kNoTag) & static_cast<uint32_t>(tag >= tag_count);
  }
  return bad_tag == 0;
}

}  // namespace quorl::lexical
