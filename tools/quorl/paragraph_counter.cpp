/*
 * Gives each paragraph of a block its number within the input, carrying the next number and the
 * state of a cut line from one call to the next, so blocks must come in order and one counter
 * serves one input.
 */
#include <string_view>

#include "tools/quorl/paragraph_counter.h"

namespace quorl_cli {

std::vector<NumberedParagraph> ParagraphCounter::Number(const Block& block,
                                                        const quorl::Analysis& analysis) {
  const std::string_view text = block.text;
  const size_t first_newline = text.find('\n');
  const size_t last_newline = text.rfind('\n');
  std::vector<NumberedParagraph> numbered;
  numbered.reserve(analysis.paragraphs().size());
  for (const quorl::Paragraph& paragraph : analysis.paragraphs()) {
    // Only a block's first paragraph can lie on the cut line. After a block "aaa" numbered 0, the
    // next block "bbb\nccc" gives bbb number 0 again, with starts_here false, and ccc number 1.
    const bool on_cut_line = block.continues_line && numbered.empty() &&
                             (first_newline == std::string_view::npos || paragraph.offset < first_newline);
    if (on_cut_line && open_line_has_paragraph_) {
      numbered.push_back({next_ - 1, false});
    } else {
      numbered.push_back({next_++, true});
    }
  }
  if (block.line_goes_on) {
    // Does the line that goes on already have its paragraph?
    const bool last_on_open_line =
        !analysis.paragraphs().empty() &&
        (last_newline == std::string_view::npos || analysis.paragraphs().back().offset > last_newline);
    const bool open_line_began_before = block.continues_line && last_newline == std::string_view::npos;
    // A line running through several blocks keeps its paragraph even when this block's piece adds
    // none.
    open_line_has_paragraph_ = last_on_open_line || (open_line_began_before && open_line_has_paragraph_);
  } else {
    open_line_has_paragraph_ = false;
  }
  return numbered;
}

}  // namespace quorl_cli
