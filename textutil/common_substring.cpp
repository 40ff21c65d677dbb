// Length of the longest common substring of two byte strings.
#include "textutil/TextUtil.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

int LongestCommonSubstringLength(std::string a, std::string b) {
  // Dynamic programming over one row as long as the shorter string: run[j] is
  // the length of the common run ending at shorter[j - 1] and at the byte of
  // the longer string just read. O(n*m) time, O(min(n, m)) memory.
  const std::string& shorter = a.size() <= b.size() ? a : b;
  const std::string& longer = a.size() <= b.size() ? b : a;
  std::vector<std::size_t> run(shorter.size() + 1, 0);
  std::size_t best = 0;
  for (const char c : longer) {
    // Right to left, so run[j - 1] still holds the previous byte's value.
    for (std::size_t j = shorter.size(); j > 0; --j) {
      run[j] = shorter[j - 1] == c ? run[j - 1] + 1 : 0;
      best = std::max(best, run[j]);
    }
    if (best == shorter.size()) break;  // nothing can be longer than the shorter string
  }
  return static_cast<int>(std::min<std::size_t>(best, INT_MAX));
}
