#include "engine/parser/weight_table.h"

#include <utility>

namespace quorl {
namespace {

inline uint64_t SlotOf(uint64_t key, uint64_t mask) {
  return (key ^ (key >> 29)) * 0x9e3779b97f4a7c15ull >> 20 & mask;
}

}  // namespace

WeightTable::WeightTable(WeightRows rows) : rows_(std::move(rows)) {
  size_t capacity = 16;
  // A load of at most 0.5: measured a fifth faster than 0.7, for a third
  // more memory.
  while (capacity < rows_.keys.size() * 2) capacity *= 2;
  slots_.assign(capacity, Slot{0, 0, 0});
  mask_ = capacity - 1;
  uint32_t begin = 0;
  for (size_t k = 0; k < rows_.keys.size(); ++k) {
    uint64_t key = rows_.keys[k];
    uint64_t s = SlotOf(key, mask_);
    while (slots_[s].key != 0) s = (s + 1) & mask_;
    slots_[s] = Slot{key, begin, rows_.row_ends[k]};
    begin = rows_.row_ends[k];
  }
}

void WeightTable::AddScores(const uint64_t* features, size_t n, float* scores,
                            size_t class_count) const {
  if (slots_.empty()) return;
  const float scale = rows_.scale;
  const WeightEntry* entries = rows_.entries.data();
  // In three sweeps, so that the memory reads of all features are in flight
  // at once instead of one after another: the table is far larger than the
  // caches and each look-up would otherwise wait for memory.
  constexpr size_t kBatch = 128;
  uint64_t slot_of[kBatch];
  uint32_t begin[kBatch];
  uint32_t end[kBatch];
  for (size_t first = 0; first < n; first += kBatch) {
    const size_t count = n - first < kBatch ? n - first : kBatch;
    for (size_t f = 0; f < count; ++f) {
      slot_of[f] = SlotOf(features[first + f], mask_);
      __builtin_prefetch(&slots_[slot_of[f]]);
    }
    for (size_t f = 0; f < count; ++f) {
      const uint64_t key = features[first + f];
      uint64_t s = slot_of[f];
      while (slots_[s].key != 0 && slots_[s].key != key) s = (s + 1) & mask_;
      const Slot& slot = slots_[s];
      begin[f] = slot.begin;
      end[f] = key != 0 && slot.key == key ? slot.end : slot.begin;
      __builtin_prefetch(entries + begin[f]);
    }
    for (size_t f = 0; f < count; ++f) {
      for (uint32_t e = begin[f]; e < end[f]; ++e) {
        if (entries[e].cls < class_count) scores[entries[e].cls] += scale * entries[e].value;
      }
    }
  }
}

}  // namespace quorl
