// What every output format is told: where an input starts and ends, and
// each analysed block with its place in the input.
#ifndef QUORL_TOOLS_QUORL_WRITER_H_
#define QUORL_TOOLS_QUORL_WRITER_H_

#include <cstddef>
#include <vector>

#include "quorl/types.h"
#include "tools/quorl/paragraph_counter.h"
#include "tools/quorl/text_stream.h"

namespace quorl_cli {

class Writer {
 public:
  virtual ~Writer() = default;
  // Each input is a document of its own; doc counts them from 0.
  virtual void BeginInput(size_t doc) = 0;
  // The analysis of one block; paragraphs[i] numbers analysis.paragraphs()[i].
  virtual void Write(const Block& block, const quorl::Analysis& analysis,
                     const std::vector<NumberedParagraph>& paragraphs) = 0;
  virtual void EndInput() = 0;
};

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_WRITER_H_
