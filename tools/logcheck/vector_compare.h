// Compares a method of a vector test with the second method of its token
// test, which read the same saved file: one line per field of a sentence
// against items that join the fields.
#ifndef QUORL_TOOLS_LOGCHECK_VECTOR_COMPARE_H_
#define QUORL_TOOLS_LOGCHECK_VECTOR_COMPARE_H_

#include "tools/logcheck/findings.h"
#include "tools/logcheck/log_layout.h"
#include "tools/logcheck/method_compare.h"
#include "tools/logcheck/method_items.h"

namespace logcheck {

// Sentence s of the method against sentence s of `reference`, the token
// test's second method.
//
// The vector lines cannot be cut into elements blindly: a text may hold the
// element terminator (CC-CEDICT explanations hold blanks as a rule). So each
// reference item is taken apart into its fields, in each way its inner
// separator allows, and looked for, field by field, at the current place of
// each vector line; an element with empty fields is a
// word for which the second method wrote no item. When every reference item
// is found so, in order, and nothing else is left, the sentence agrees, blanks
// in its texts or not.
//
// When that fails, the difference is real unless the matching itself could
// have gone wrong, which only a separator inside a text can cause: a
// reference item that lacks its form or can be taken apart in too many ways,
// a field that begins with the element terminator or holds a newline, or a
// vector line joined across a newline.
// Such a sentence is reported ambiguous and not compared; never as a
// difference. Otherwise each difference is reported; in a sentence whose
// texts hold blanks the elements after the first one cannot be told apart
// reliably, so only that first difference is reported.
//
// One case leaves no trace to detect: texts that begin with a newline right
// after an element terminator, two of them on the same line of a vector
// test that prints two lines per sentence, shift the pairing of its lines
// without a line that looks cut. Segmenters do not make such words.
RowCounts CompareVector(const Comparison& comparison, VectorKind kind, const VectorLines& method,
                        const MethodItems& reference, const FindingSink& sink);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_VECTOR_COMPARE_H_
