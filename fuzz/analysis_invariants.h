// What every pass guarantees about the current document, whatever its text;
// each check aborts on the first sentence that breaks it.
#ifndef QUORL_FUZZ_ANALYSIS_INVARIANTS_H_
#define QUORL_FUZZ_ANALYSIS_INVARIANTS_H_

#include "engine/core/encoding.h"

namespace quorl_fuzz {

// Every sentence's words, concatenated, are the sentence without its blanks
// (space, tab, CR, LF, ideographic space and the other characters Python
// counts as whitespace), read in the document's encoding.
void CheckWordsCoverSentences(quorl::Encoding encoding);

// Entity tags: "O" or B-/I-/E-/S- with PER, LOC, ORG or TIME, a B-/I- always
// continued by an I-/E- of its type and nothing else.
void CheckEntities();

// Each sentence's parse is one projective tree: one root, heads inside the
// sentence, no cycle, a known label.
void CheckParses();

// Each predicate's arguments: known types, spans inside the sentence, sorted,
// never overlapping and never holding the predicate.
void CheckRoles();

}  // namespace quorl_fuzz

#endif  // QUORL_FUZZ_ANALYSIS_INVARIANTS_H_
