// The paragraphs the sentence-splitting test lists before splitting, and
// the check that the sentences split from them hold the same text.
#ifndef QUORL_TOOLS_LOGCHECK_PARAGRAPH_CHECK_H_
#define QUORL_TOOLS_LOGCHECK_PARAGRAPH_CHECK_H_

#include <string_view>
#include <vector>

#include "tools/logcheck/findings.h"
#include "tools/logcheck/method_compare.h"
#include "tools/logcheck/method_items.h"

namespace logcheck {

struct ParagraphList {
  std::vector<std::string_view> texts;  // a paragraph whose text was null has ""
  // A label "\npara <p>:" for a paragraph already seen: a text holds a
  // label, so where the paragraphs begin cannot be told.
  bool ambiguous = false;
};

// Cuts the region after "before split sentence, para info": for each
// paragraph p, "\npara <p>:", then "\n" and its text unless that was null.
// A label-like line with another number is taken as part of a text.
ParagraphList CutParagraphs(std::string_view region);

// Paragraphs are not sentences, so they are not compared item by item: the
// paragraphs' texts, joined, must equal the sentences' texts, joined,
// paragraph by paragraph, once blanks and line ends (' ', '\t', '\n', '\r',
// '\v', '\f') are dropped from both, since splitting may trim sentences.
// The sentences are those of the document the paragraphs were split in.
RowCounts CheckParagraphs(const Comparison& comparison, const ParagraphList& paragraphs,
                          const MethodItems& sentences, const FindingSink& sink);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_PARAGRAPH_CHECK_H_
