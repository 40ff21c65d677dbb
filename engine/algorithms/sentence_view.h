// What a pass sees of one sentence: its words in UTF-8 with their
// part-of-speech tags, and, for the passes that need it, the parse.
#ifndef QUORL_ENGINE_PASSES_SENTENCE_VIEW_H_
#define QUORL_ENGINE_PASSES_SENTENCE_VIEW_H_

#include <optional>
#include <string_view>
#include <vector>

#include "engine/algorithms/labels.h"

namespace quorl {

struct TaggedWord {
  std::string_view text;  // UTF-8
  std::string_view pos;   // jieba's tag set ("n", "v", "nr", ...); may be empty
};

// A word's dependency: head is the index of its head word within the
// sentence, -1 for the root; the label may be none (a saved parse whose
// label is not one of ours). Small, since a sentence can hold millions of words.
struct Dependency {
  int head;
  std::optional<DependencyLabel> label;
};

// A semantic argument of a predicate: type and inclusive word span within the sentence.
struct Argument {
  RoleType type;
  int first;
  int last;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PASSES_SENTENCE_VIEW_H_
