// What a pass sees of one sentence: its words in UTF-8 with their
// part-of-speech tags, and, for the passes that need it, the parse.
#ifndef QUORL_ENGINE_PASSES_SENTENCE_VIEW_H_
#define QUORL_ENGINE_PASSES_SENTENCE_VIEW_H_

#include <string_view>
#include <vector>

namespace quorl {

struct TaggedWord {
  std::string_view text;  // UTF-8
  std::string_view pos;   // jieba's tag set ("n", "v", "nr", ...); may be empty
};

// A word's dependency: head is the index of its head word within the
// sentence, -1 for the root. Labels and types are zero-terminated texts that
// outlive the sentence (literals, or texts the document holds), kept as bare
// pointers since a sentence can hold millions of words; a null one is none.
struct Dependency {
  int head;
  const char* label;
};

// A semantic argument of a predicate: type and inclusive word span within the sentence.
struct Argument {
  const char* type;
  int first;
  int last;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PASSES_SENTENCE_VIEW_H_
