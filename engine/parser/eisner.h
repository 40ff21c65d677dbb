// The best projective dependency tree with exactly one word on the root, by
// Eisner's dynamic programme over arc scores: cubic time and quadratic
// memory in the sentence, no recursion. Callers bound the sentence.
#ifndef QUORL_ENGINE_PARSER_EISNER_H_
#define QUORL_ENGINE_PARSER_EISNER_H_

#include <cstdint>
#include <vector>

namespace quorl {

// Working tables, reused from sentence to sentence.
struct EisnerTables {
  std::vector<float> complete_left, complete_right, incomplete_left, incomplete_right;
  std::vector<int32_t> split_cl, split_cr, split_il, split_ir;
};

// scores[d * (n + 1) + h] scores head h for word d (h = n: the root; h = d
// is never read). *heads gets n heads, -1 for the one root; every word is
// reached from it and no arcs cross. Ties go to the split met first.
void DecodeProjective(const float* scores, int n, EisnerTables* tables, std::vector<int>* heads);

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_EISNER_H_
