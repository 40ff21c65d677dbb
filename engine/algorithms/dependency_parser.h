// A deterministic rule-based dependency parse over one sentence's tagged words.
#ifndef QUORL_ENGINE_ALGORITHMS_DEPENDENCY_PARSER_H_
#define QUORL_ENGINE_ALGORITHMS_DEPENDENCY_PARSER_H_

#include <vector>

#include "engine/algorithms/labels.h"
#include "engine/algorithms/sentence_view.h"

namespace quorl {

// The labels the rule parser gives, a subset of the universal relations.
inline constexpr DependencyLabel kRuleParserLabels[] = {
    DependencyLabel::kRoot,   DependencyLabel::kNsubj,  DependencyLabel::kObj,
    DependencyLabel::kAmod,   DependencyLabel::kAdvmod, DependencyLabel::kNummod,
    DependencyLabel::kClf,    DependencyLabel::kCase,   DependencyLabel::kMark,
    DependencyLabel::kAux,    DependencyLabel::kPunct,  DependencyLabel::kConj,
    DependencyLabel::kCc,     DependencyLabel::kCompound, DependencyLabel::kDep,
};

// One dependency per word, forming a well-formed tree for any non-empty
// input: exactly one root (head -1, labelled root), every head inside the
// sentence, no cycle, projective; every label one of kRuleParserLabels.
// Runs in time linear in the sentence, without recursion.
std::vector<Dependency> ParseDependencies(const std::vector<TaggedWord>& sentence);

}  // namespace quorl

#endif  // QUORL_ENGINE_ALGORITHMS_DEPENDENCY_PARSER_H_
