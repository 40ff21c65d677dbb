/*
 * Remembers values in a list ordered by use, indexed by key digest; Find moves a hit to the back,
 * Keep evicts from the front, and one mutex guards list, index and byte count.
 */
#include "engine/passes/sentence_memo.h"

#include <functional>
#include <utility>

namespace quorl {
namespace {

// Each entry's own cost beside its value: list node, index slot, digest.
constexpr size_t kEntryCost = 96;

uint64_t Fnv1a(std::string_view bytes) {
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

}  // namespace

SentenceMemo::Digest SentenceMemo::DigestOf(std::string_view key) {
  return {std::hash<std::string_view>()(key), Fnv1a(key), key.size()};
}

bool SentenceMemo::Find(std::string_view key, std::string* value) const {
  const Digest digest = DigestOf(key);
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = index_.find(digest);
  if (found == index_.end()) return false;
  // Splicing relinks the node without invalidating iterators, so the index entry stays right.
  entries_.splice(entries_.end(), entries_, found->second);
  *value = found->second->second;
  return true;
}

void SentenceMemo::Keep(std::string_view key, std::string value) const {
  const size_t size = value.size() + kEntryCost;
  if (size > budget_) return;
  const Digest digest = DigestOf(key);
  const std::lock_guard<std::mutex> lock(mutex_);
  // Two threads may both miss and compute the same key; the first value stays and its bytes count
  // once.
  if (index_.count(digest) > 0) return;
  while (bytes_ + size > budget_ && !entries_.empty()) {
    bytes_ -= entries_.front().second.size() + kEntryCost;
    // Erased before pop_front, which destroys the digest read here.
    index_.erase(entries_.front().first);
    entries_.pop_front();
  }
  entries_.emplace_back(digest, std::move(value));
  index_.emplace(digest, std::prev(entries_.end()));
  bytes_ += size;
}

}  // namespace quorl
