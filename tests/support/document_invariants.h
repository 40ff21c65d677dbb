// What every analysed document keeps, checked on the library's current
// document through its interface: the rules of sentence_invariants.h on
// every sentence, and words that cover their sentence. Each returns a line
// per broken rule (the first dozen, then a count), "" when all hold. The
// interface's own consistency is the walk's (interface_walk.h).
#ifndef QUORL_TESTS_SUPPORT_DOCUMENT_INVARIANTS_H_
#define QUORL_TESTS_SUPPORT_DOCUMENT_INVARIANTS_H_

#include <string>

#include "quorl/types.h"
#include "tests/support/sentence_invariants.h"

namespace quorl::testing {

// Each paragraph that has sentences is their texts joined, byte for byte.
std::string ParagraphProblems();

// Every sentence's entity tags (CheckEntityTags).
std::string EntityProblems();

// Every word has a parse, and each sentence's parse is one tree (CheckTree):
// by default any label of labels.h, projective, which both of the GParser
// pass's parsers (trained and rules) keep.
std::string TreeProblems(const TreeRules& rules = {});

// Every predicate's arguments (CheckRoles).
std::string RoleProblems();

// The words of each sentence, none empty, joined are the sentence without
// its blanks (blanks.h), read in the document's encoding.
std::string CoverageProblems(Encoding encoding);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_DOCUMENT_INVARIANTS_H_
