// Properties every analysed document keeps, checked on the library's current
// document through the exported interface. Each returns what breaks the
// property, one line per fault (the first few), or "" when nothing does.
#ifndef QUORL_TESTS_SUPPORT_DOCUMENT_INVARIANTS_H_
#define QUORL_TESTS_SUPPORT_DOCUMENT_INVARIANTS_H_

#include <string>

#include "tests/support/text_codec.h"

namespace quorl::e2e {

// Counts, texts and results agree across the document-wide, (s) / (s, w) and
// (p, s) / (p, s, w) forms and the array forms; sentences join to their paragraph.
std::string IndexFormProblems();

// Indices at or past a count, or negative, give null, 0 or a failure status.
std::string OutOfRangeProblems();

// Every word has an entity tag, and each sentence's tags are O or a whole
// B- I-* E- / S- run of one type among PER, LOC, ORG, TIME.
std::string EntityProblems();

// Every word has a parse with a known label, and each sentence's parse is a
// tree: one root, heads inside the sentence, no cycle, no crossing arcs.
std::string TreeProblems();

// Arguments only on words whose POS starts with 'v'; known types; spans
// inside the sentence, first <= last, not holding the predicate, sorted and
// not overlapping.
std::string RoleProblems();

// The words of each sentence, joined, are the sentence without its blanks
// (space, tab, CR, LF, ideographic space).
std::string CoverageProblems(Encoding encoding);

}  // namespace quorl::e2e

#endif  // QUORL_TESTS_SUPPORT_DOCUMENT_INVARIANTS_H_
