// A deterministic rule-based dependency parse over one sentence's tagged words.
#ifndef QUORL_ENGINE_PASSES_DEPENDENCY_PARSER_H_
#define QUORL_ENGINE_PASSES_DEPENDENCY_PARSER_H_

#include <vector>

#include "engine/passes/sentence_view.h"

namespace quorl {

// One dependency per word, forming a well-formed tree for any non-empty
// input: exactly one root (head -1), every head inside the sentence, no
// cycle, projective. Labels are string literals from: root, nsubj, obj, amod,
// advmod, nummod, clf, case, mark, aux, punct, conj, cc, compound, dep.
// Runs in time linear in the sentence, without recursion.
std::vector<Dependency> ParseDependencies(const std::vector<TaggedWord>& sentence);

}  // namespace quorl

#endif  // QUORL_ENGINE_PASSES_DEPENDENCY_PARSER_H_
