// The aligner behind every comparison: one missing, extra or changed element
// is one step, never a cascade of differences after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/logcheck/sequence_aligner.h"

namespace {

using logcheck::AlignStep;

// The steps as one string: "=" same, "~" changed, "+" only in the first,
// "-" only in the second; elements are single letters.
std::string Steps(const std::string& first, const std::string& second) {
  std::string steps;
  size_t last_i = 0;
  size_t last_j = 0;
  logcheck::AlignSequences(
      first.size(), second.size(), [&](size_t i, size_t j) { return first[i] == second[j]; },
      [&](AlignStep step, size_t i, size_t j) {
        EXPECT_GE(i, last_i);
        EXPECT_GE(j, last_j);
        last_i = i;
        last_j = j;
        steps += step == AlignStep::kSame      ? '='
                 : step == AlignStep::kChanged ? '~'
                 : step == AlignStep::kOnlyFirst ? '+'
                                                 : '-';
      });
  return steps;
}

TEST(SequenceAlignerTest, OneDifferenceIsOneStep) {
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    const char* steps;
  };
  const std::vector<Case> cases = {
      {"equal", "abcd", "abcd", "===="},
      {"both empty", "", "", ""},
      {"first empty", "", "ab", "--"},
      {"second empty", "ab", "", "++"},
      {"changed in the middle", "abXd", "abcd", "==~="},
      {"changed at the end", "abcX", "abcd", "===~"},
      {"missing in the first", "abd", "abcd", "==-="},
      {"extra in the first", "abXcd", "abcd", "==+=="},
      {"extra at the start", "Xabcd", "abcd", "+===="},
      {"changed among equal neighbours", "OOBOOO", "OOOOOO", "==~==="},
      {"extra among equal neighbours", "OOBOOO", "OOOOO", "==+==="},
      {"two changed in a row", "aXYd", "abcd", "=~~="},
      {"unrelated", "abc", "xyz", "~~~"},
      {"shorter and unrelated", "ab", "xyz", "~~-"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Steps(row.first, row.second), row.steps);
  }
}

// Past the look-ahead window nothing lines up again, and the walk still
// visits every element exactly once.
TEST(SequenceAlignerTest, LongMismatchesVisitEveryElementOnce) {
  const std::string first(1000, 'a');
  const std::string second = std::string(10, 'b') + std::string(1000, 'a');
  const std::string steps = Steps(first, second);
  size_t from_first = 0;
  size_t from_second = 0;
  for (char step : steps) {
    if (step != '-') ++from_first;
    if (step != '+') ++from_second;
  }
  EXPECT_EQ(from_first, first.size());
  EXPECT_EQ(from_second, second.size());
}

}  // namespace
