// Paragraph numbers across the blocks of one input.
#ifndef QUORL_TOOLS_QUORL_PARAGRAPH_COUNTER_H_
#define QUORL_TOOLS_QUORL_PARAGRAPH_COUNTER_H_

#include <cstdint>
#include <vector>

#include "quorl/types.h"
#include "tools/quorl/text_stream.h"

namespace quorl_cli {

// A block's paragraph numbered in the whole input, from 0.
struct NumberedParagraph {
  uint64_t number = 0;
  bool starts_here = true;  // false for the rest of a line cut between blocks
};

// Numbers the paragraphs of one input's blocks, handed to it in order: a
// paragraph on a line that the last block began keeps that line's number.
class ParagraphCounter {
 public:
  std::vector<NumberedParagraph> Number(const Block& block, const quorl::Analysis& analysis);

 private:
  uint64_t next_ = 0;
  bool open_line_has_paragraph_ = false;  // the line cut at the last block's end
};

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_PARAGRAPH_COUNTER_H_
