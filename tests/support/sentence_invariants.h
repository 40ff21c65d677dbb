// What every analysed sentence keeps, over plain values: its entity tags,
// its parse and its semantic roles. Labels are texts, checked against the
// sets of engine/algorithms/labels.h; the engine's own values convert to
// them. Each Check adds a line per broken rule to a Problems; the ...Problems
// forms return the text, "" when every rule holds.
#ifndef QUORL_TESTS_SUPPORT_SENTENCE_INVARIANTS_H_
#define QUORL_TESTS_SUPPORT_SENTENCE_INVARIANTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "engine/algorithms/labels.h"
#include "engine/algorithms/sentence_view.h"
#include "tests/support/problems.h"

namespace quorl::testing {

// A word's parse as the interface gives it: the index of its head in the
// sentence (-1 for the root) and its label, null for none.
struct ArcText {
  int head;
  const char* label;
};

// An argument as the interface gives it: its type (null for none) and the
// inclusive span of words it covers.
struct ArgumentText {
  const char* type;
  int first;
  int last;
};

struct TreeRules {
  // The labels a parse may use; empty for every label of labels.h.
  std::vector<DependencyLabel> labels;
  // Every subtree covers a run of words without a gap (no arc crosses another).
  bool projective = true;
};

// What the rule parser (engine/algorithms/dependency_parser.h) gives: its
// labels only, projective.
TreeRules RuleParserRules();

// The tags of a sentence of `words` words: one per word, each "O" or part
// of a whole B- I-* E- or S- run of one entity type.
void CheckEntityTags(int words, const std::vector<const char*>& tags, Problems& problems);

// One arc per word, making one tree: a single root (head -1, and the root
// label there and nowhere else), heads inside the sentence and never the
// word itself, no cycle, the rules' labels and projectivity. Linear in the
// sentence, without recursion.
void CheckTree(int words, const std::vector<ArcText>& arcs, const TreeRules& rules,
               Problems& problems);

// Each word's tag and arguments: arguments only on verbs (a tag that starts
// with v or V), of known types, over spans inside the sentence, sorted, not
// overlapping and never holding their predicate.
void CheckRoles(const std::vector<std::string_view>& tags,
                const std::vector<std::vector<ArgumentText>>& arguments, Problems& problems);

// The same checks on what the algorithms give for a sentence.
std::string EntityProblems(const std::vector<TaggedWord>& sentence,
                           const std::vector<const char*>& tags);
std::string TreeProblems(const std::vector<TaggedWord>& sentence,
                         const std::vector<Dependency>& parse, const TreeRules& rules = {});
std::string RoleProblems(const std::vector<TaggedWord>& sentence,
                         const std::vector<std::vector<Argument>>& roles);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_SENTENCE_INVARIANTS_H_
