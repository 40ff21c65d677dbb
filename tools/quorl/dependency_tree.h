// A sentence's parse as a tree, which CoNLL-U insists on.
#ifndef QUORL_TOOLS_QUORL_DEPENDENCY_TREE_H_
#define QUORL_TOOLS_QUORL_DEPENDENCY_TREE_H_

#include <cstddef>
#include <vector>

namespace quorl_cli {

// heads[i] is word i's head within the sentence, -1 for the root. Returns
// the heads of a tree over the same words with exactly one root: kept as
// they are when they already form one; otherwise every word past the first
// root, every head out of range and one word of each cycle is attached to
// the (first) root, whose indices go in *moved.
std::vector<int> MakeTree(const std::vector<int>& heads, std::vector<int>* moved);

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_DEPENDENCY_TREE_H_
