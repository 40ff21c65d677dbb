#include "tools/quorl/dependency_tree.h"

namespace quorl_cli {

std::vector<int> MakeTree(const std::vector<int>& heads, std::vector<int>* moved) {
  moved->clear();
  const int n = static_cast<int>(heads.size());
  std::vector<int> tree = heads;
  int root = -1;
  for (int i = 0; i < n; ++i) {
    if (tree[i] == -1 && root < 0) root = i;
  }
  if (n > 0 && root < 0) {
    root = 0;
    tree[0] = -1;
    moved->push_back(0);
  }
  for (int i = 0; i < n; ++i) {
    if (i == root) continue;
    if (tree[i] < 0 || tree[i] >= n || tree[i] == i) {
      tree[i] = root;
      moved->push_back(i);
    }
  }
  // Walk up from each word; a walk that comes back to a word of its own
  // path has found a cycle, which is cut where the walk entered it.
  enum : char { kUnseen, kOnPath, kReachesRoot };
  std::vector<char> state(static_cast<size_t>(n), kUnseen);
  if (root >= 0) state[static_cast<size_t>(root)] = kReachesRoot;
  std::vector<int> path;
  for (int start = 0; start < n; ++start) {
    path.clear();
    int at = start;
    while (state[static_cast<size_t>(at)] == kUnseen) {
      state[static_cast<size_t>(at)] = kOnPath;
      path.push_back(at);
      at = tree[static_cast<size_t>(at)];
    }
    if (state[static_cast<size_t>(at)] == kOnPath) {
      tree[static_cast<size_t>(at)] = root;
      moved->push_back(at);
    }
    for (int word : path) state[static_cast<size_t>(word)] = kReachesRoot;
  }
  return tree;
}

}  // namespace quorl_cli
