// An averaged perceptron over hashed features with sparse rows, for the
// parser's transitions and for its tagger. Deterministic: the same updates
// in the same order give the same weights.
#ifndef QUORL_TOOLS_TRAIN_PARSER_AVERAGED_PERCEPTRON_H_
#define QUORL_TOOLS_TRAIN_PARSER_AVERAGED_PERCEPTRON_H_

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/parser/weight_table.h"

namespace quorl {

class AveragedPerceptron {
 public:
  // Adds the current weights of the features to scores[0..class_count).
  void AddScores(const uint64_t* features, size_t n, float* scores) const;
  // Moves the weights of cls on every feature by delta.
  void Update(const uint64_t* features, size_t n, int cls, float delta);
  // Counts one training example (the unit the averages are taken over).
  void Tick() { ++examples_; }

  // The averaged weights, quantised to 16 bits; weights below min_weight in
  // size (and those that round to zero) are dropped.
  WeightRows Averaged(double min_weight = 0) const;

 private:
  struct Entry {
    uint16_t cls;
    float weight;
    double sum;  // sum of example count times each change, for the average
  };
  std::unordered_map<uint64_t, std::vector<Entry>> rows_;
  double examples_ = 1;
};

}  // namespace quorl

#endif  // QUORL_TOOLS_TRAIN_PARSER_AVERAGED_PERCEPTRON_H_
