// Pairs up two sequences in order, so that one missing or extra element
// does not make every later one look different.
#ifndef QUORL_TOOLS_LOGCHECK_SEQUENCE_ALIGNER_H_
#define QUORL_TOOLS_LOGCHECK_SEQUENCE_ALIGNER_H_

#include <algorithm>
#include <cstddef>

namespace logcheck {

enum class AlignStep {
  kSame,        // first[i] equals second[j]
  kChanged,     // first[i] stands where second[j] does, and differs
  kOnlyFirst,   // first[i] has no counterpart; j is where it would stand
  kOnlySecond,  // second[j] has no counterpart; i is where it would stand
};

// How far past a mismatch the aligner looks for the sequences to agree again.
inline constexpr size_t kResyncWindow = 4;

// Calls visit(step, i, j) for every element of both sequences in order,
// with i and j never decreasing. equal(i, j) compares first[i] and
// second[j]. Each mismatch looks at most kResyncWindow elements ahead on
// each side, so the walk is linear in the total length.
template <typename Equal, typename Visit>
void AlignSequences(size_t first_size, size_t second_size, Equal equal, Visit visit) {
  // Agreeing again at (a, b) means equal there and at the next pair, unless
  // a sequence ends first: one equal pair of short, common items (a blank
  // tag, "O") is too weak a sign on its own.
  auto resynced = [&](size_t a, size_t b) {
    if (a == first_size && b == second_size) return true;
    if (a >= first_size || b >= second_size || !equal(a, b)) return false;
    return a + 1 >= first_size || b + 1 >= second_size || equal(a + 1, b + 1);
  };
  size_t i = 0;
  size_t j = 0;
  while (i < first_size || j < second_size) {
    if (i == first_size) {
      visit(AlignStep::kOnlySecond, i, j++);
      continue;
    }
    if (j == second_size) {
      visit(AlignStep::kOnlyFirst, i++, j);
      continue;
    }
    if (equal(i, j)) {
      visit(AlignStep::kSame, i++, j++);
      continue;
    }
    // With as many elements left on both sides a changed element is the
    // likeliest story; otherwise the nearest point of agreement wins.
    size_t skip_first = 1;
    size_t skip_second = 1;
    bool found = first_size - i == second_size - j && resynced(i + 1, j + 1);
    for (size_t distance = 1; !found && distance <= 2 * kResyncWindow; ++distance) {
      for (size_t p = 0; p <= distance && !found; ++p) {
        const size_t q = distance - p;
        if (p > kResyncWindow || q > kResyncWindow) continue;
        if (i + p > first_size || j + q > second_size) continue;
        if (resynced(i + p, j + q)) {
          skip_first = p;
          skip_second = q;
          found = true;
        }
      }
    }
    const size_t changed = std::min(skip_first, skip_second);
    for (size_t k = 0; k < changed; ++k) visit(AlignStep::kChanged, i + k, j + k);
    for (size_t k = changed; k < skip_first; ++k) visit(AlignStep::kOnlyFirst, i + k, j + changed);
    for (size_t k = changed; k < skip_second; ++k) visit(AlignStep::kOnlySecond, i + changed, j + k);
    i += skip_first;
    j += skip_second;
  }
}

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_SEQUENCE_ALIGNER_H_
