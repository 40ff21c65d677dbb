// Reading the library's current document through every Count and Get of its
// interface, in every index form, including indices just out of range.
#ifndef QUORL_TESTS_SUPPORT_INTERFACE_WALK_H_
#define QUORL_TESTS_SUPPORT_INTERFACE_WALK_H_

#include <string>
#include <vector>

namespace quorl::testing {

// The whole current document as text, one line per paragraph, sentence and
// word with every result; two documents read the same exactly when their
// walks are equal. On the way it expects (gtest EXPECTs) that the three
// index forms agree, the array forms match the single ones, out-of-range
// indices give 0 or null, and heads and spans lie inside their sentence.
std::string WalkInterface();

// The words of sentence s (document-wide index), as the library gives them.
std::vector<std::string> SentenceWords(int s);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_INTERFACE_WALK_H_
