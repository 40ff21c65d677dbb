/*
 * Keeps one sparse row of class weights per feature hash, with a running sum beside each weight so
 * that averaging needs no pass over the table after each example. A training loop scores with
 * AddScores, corrects with Update, then calls Tick to advance the count. Averaged turns the rows
 * into a sorted 16-bit table.
 */
#include "tools/train_parser/averaged_perceptron.h"

#include <algorithm>
#include <cmath>

namespace quorl {

void AveragedPerceptron::AddScores(const uint64_t* features, size_t n, float* scores) const {
  for (size_t f = 0; f < n; ++f) {
    auto it = rows_.find(features[f]);
    if (it == rows_.end()) continue;
    for (const Entry& entry : it->second) scores[entry.cls] += entry.weight;
  }
}

void AveragedPerceptron::Update(const uint64_t* features, size_t n, int cls, float delta) {
  for (size_t f = 0; f < n; ++f) {
    std::vector<Entry>& row = rows_[features[f]];
    auto it = std::find_if(row.begin(), row.end(), [&](const Entry& e) { return e.cls == cls; });
    if (it == row.end()) {
      row.push_back(Entry{static_cast<uint16_t>(cls), 0.0f, 0.0});
      it = row.end() - 1;
    }
    it->weight += delta;
    // Weighting the change by the count lets Averaged recover the mean as weight - sum /
    // examples_: a delta of 1 made at count 1 and read at count 4 gives 1 - 1/4 = 0.75.
    it->sum += examples_ * delta;
  }
}

WeightRows AveragedPerceptron::Averaged(double min_weight) const {
  std::vector<uint64_t> keys;
  keys.reserve(rows_.size());
  for (const auto& [key, row] : rows_) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  double largest = 0;
  for (const auto& [key, row] : rows_) {
    for (const Entry& e : row) largest = std::max(largest, std::fabs(e.weight - e.sum / examples_));
  }
  WeightRows out;
  // The largest average maps to 32767 in size; an empty or all-zero table takes scale 1 to avoid
  // dividing by zero.
  out.scale = largest > 0 ? static_cast<float>(largest / 32767.0) : 1.0f;
  for (uint64_t key : keys) {
    std::vector<Entry> row = rows_.at(key);
    std::sort(row.begin(), row.end(), [](const Entry& a, const Entry& b) { return a.cls < b.cls; });
    const size_t before = out.entries.size();
    for (const Entry& e : row) {
      const double average = e.weight - e.sum / examples_;
      if (std::fabs(average) < min_weight) continue;
      double value = std::round(average / out.scale);
      if (value == 0) continue;
      out.entries.push_back(WeightEntry{e.cls, static_cast<int16_t>(std::clamp(value, -32767.0, 32767.0))});
    }
    // Key 0 is never exported; the resize takes back entries its row may have added, so that
    // row_ends stays in step with keys.
    if (out.entries.size() == before || key == 0) {
      out.entries.resize(before);
      continue;
    }
    out.keys.push_back(key);
    out.row_ends.push_back(static_cast<uint32_t>(out.entries.size()));
  }
  return out;
}

}  // namespace quorl
