#include "engine/lexical/prefix_dictionary.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/encoding.h"
#include "engine/lexical/binary_io.h"

namespace quorl::lexical {
namespace {

// The bytes Python's bytes.strip() removes, as jieba strips each line.
bool IsStripped(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

struct Entry {
  uint32_t begin;   // into the symbol pool
  uint32_t length;
  uint64_t freq;
  TagId tag;
};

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

  size_t capacity = 16;
  while (capacity < 2 * planned.size()) capacity *= 2;
  if (capacity > kMaxSlots) {
    *error = file + ": too many words";
    return Status::kBadData;
  }
  PrefixDictionary dict;
  dict.edges_.assign(capacity, 0);
  dict.edge_shift_ = 64 - __builtin_ctzll(capacity);
  dict.tag_.assign(capacity + 1, kNoTag);
  dict.root_.assign(kSymbolCount, kNoNode);
  const double log_total = std::log(static_cast<double>(total));
  dict.unknown_log_prob_ = std::log(1.0) - log_total;
  std::vector<std::pair<uint64_t, uint32_t>> score_of;  // frequency -> index in scores_
  const auto score_index = [&](uint64_t freq) {
    auto it = std::lower_bound(score_of.begin(), score_of.end(), std::make_pair(freq, 0u));
    if (it == score_of.end() || it->first != freq) {
      it = score_of.insert(it, {freq, static_cast<uint32_t>(dict.scores_.size())});
      dict.scores_.push_back(std::log(static_cast<double>(freq)) - log_total);
    }
    return uint64_t{it->second};
  };
  // In breadth-first order a parent is placed before its children, so each
  // child's key is known when it is placed.
  std::vector<Node> node_of(planned.size(), kNoNode);
  for (size_t k = 1; k < planned.size(); ++k) {
    const PlannedNode& plan = planned[k];
    const bool is_word = plan.own != nullptr && plan.own->freq > 0;
    const uint64_t key = EdgeKey(node_of[plan.parent], plan.label);
    size_t slot = dict.EdgeSlot(key);
    while (dict.edges_[slot] != 0) slot = (slot + 1) & (capacity - 1);
    dict.edges_[slot] = (is_word ? kSlotWordBit : 0) | key << kScoreBits |
                        (is_word ? score_index(plan.own->freq) : 0);
    node_of[k] = static_cast<Node>(slot + 1) | (is_word ? kWordFlag : 0);
    dict.tag_[slot + 1] = plan.own != nullptr ? plan.own->tag : kNoTag;
    if (plan.parent == 0) dict.root_[plan.label] = node_of[k];
  }
  if (dict.scores_.empty()) dict.scores_.push_back(dict.unknown_log_prob_);  // never read
  *out = std::move(dict);
  return Status::kOk;
}

PrefixDictionary::Node PrefixDictionary::Find(const Symbol* word, size_t length) const {
  if (length == 0) return kNoNode;
  Node node = Start(word[0]);
  for (size_t i = 1; i < length && node != kNoNode; ++i) node = Next(node, word[i]);
  return node;
}

void PrefixDictionary::Save(BinaryWriter* out) const {
  out->PutArray(edges_);
  out->PutArray(scores_);
  out->PutArray(tag_);
  out->PutArray(root_);
  out->PutDouble(unknown_log_prob_);
}

bool PrefixDictionary::Restore(BinaryReader* in, size_t tag_count) {
  if (!in->GetArray(&edges_, kMaxSlots) || !in->GetArray(&scores_, kScoreMask + 1) ||
      !in->GetArray(&tag_, kMaxSlots + 1) || !in->GetArray(&root_, kSymbolCount) ||
      !in->GetDouble(&unknown_log_prob_) || !CheckShape(tag_count)) {
    *this = PrefixDictionary();
    return false;
  }
  return true;
}

bool PrefixDictionary::CheckShape(size_t tag_count) {
  const size_t capacity = edges_.size();
  if (capacity < 16 || (capacity & (capacity - 1)) != 0 || tag_.size() != capacity + 1 ||
      root_.size() != kSymbolCount || scores_.empty() || !std::isfinite(unknown_log_prob_)) {
    return false;
  }
  edge_shift_ = 64 - __builtin_ctzll(capacity);
  for (double score : scores_) {
    if (!std::isfinite(score)) return false;
  }
  // Every probe ends on an empty slot or on a node that exists, and every
  // node it yields has a score and a tag to read.
  size_t empty = 0;
  for (uint64_t slot : edges_) {
    if (slot == 0) {
      ++empty;
      continue;
    }
    const uint64_t key = (slot >> kScoreBits) & kKeyMask;
    if ((slot & kScoreMask) >= scores_.size() || (key >> 15) > capacity ||
        !IsWordSymbol(static_cast<Symbol>(key & 0x7FFF))) {
      return false;
    }
  }
  if (empty == 0) return false;
  for (Node node : root_) {
    const Node index = node & ~kWordFlag;
    if (node != kNoNode && (index == 0 || index > capacity || edges_[index - 1] == 0 ||
                            ((edges_[index - 1] & kSlotWordBit) != 0) != IsWord(node))) {
      return false;
    }
  }
  for (TagId tag : tag_) {
    if (tag != kNoTag && tag >= tag_count) return false;
  }
  return true;
}

}  // namespace quorl::lexical
