// word/tag lines as `python3 -m jieba -d -p /` prints them: for each input
// line one line of its words, each with its tag, joined by single spaces,
// in the input's own encoding. A blank line gives an empty one.
#ifndef QUORL_TOOLS_QUORL_WORDTAG_WRITER_H_
#define QUORL_TOOLS_QUORL_WORDTAG_WRITER_H_

#include <string>
#include <vector>

#include "tools/quorl/writer.h"

namespace quorl_cli {

class WordTagWriter : public Writer {
 public:
  // Appends to *out, which the caller drains as it likes.
  explicit WordTagWriter(std::string* out) : out_(out) {}

  void BeginInput(size_t doc) override;
  void Write(const Block& block, const quorl::Analysis& analysis,
             const std::vector<NumberedParagraph>& paragraphs) override;
  void EndInput() override;

 private:
  // Ends an output line for each input line that ends in text[from, to).
  void EndLines(std::string_view text, size_t from, size_t to);

  std::string* out_;
  bool line_has_words_ = false;
  bool line_open_ = false;  // the input's last line so far has not ended
};

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_WORDTAG_WRITER_H_
