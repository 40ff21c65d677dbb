// Sparse linear weights: for each feature hash, a short row of (class,
// weight) pairs. The parser and its tagger score with one each.
#ifndef QUORL_ENGINE_PARSER_WEIGHT_TABLE_H_
#define QUORL_ENGINE_PARSER_WEIGHT_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorl {

// One weight: its class (a transition or a tag) and its value in units of
// the table's scale.
struct WeightEntry {
  uint16_t cls;
  int16_t value;
};

// What a model file stores of one table, sorted by key: row k holds
// entries[row_ends[k-1] .. row_ends[k]) (row_ends[-1] taken as 0).
struct WeightRows {
  std::vector<uint64_t> keys;
  std::vector<uint32_t> row_ends;
  std::vector<WeightEntry> entries;
  float scale = 1.0f;
};

// The rows indexed for look-up. Immutable once built; safe to share between
// threads.
class WeightTable {
 public:
  WeightTable() = default;
  // Takes the rows, already checked: keys strictly increasing and nonzero,
  // row_ends nondecreasing and ending at entries.size().
  explicit WeightTable(WeightRows rows);

  // Adds, for each of the n features, its weights to scores[cls], for every
  // class below class_count (others are ignored).
  void AddScores(const uint64_t* features, size_t n, float* scores, size_t class_count) const;

  const WeightRows& rows() const { return rows_; }

 private:
  struct Slot {
    uint64_t key;  // 0 for an empty slot
    uint32_t begin;
    uint32_t end;
  };
  WeightRows rows_;
  std::vector<Slot> slots_;
  uint64_t mask_ = 0;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_WEIGHT_TABLE_H_
