/*
 * Writes words with their tags, taking the output's line ends from the input text itself. Write
 * lets EndLines copy the line ends lying between paragraphs, then appends each paragraph's words;
 * EndInput closes a last line left open. Both flags outlive a call, so a line cut between blocks
 * goes on as one output line.
 */
#include "tools/quorl/wordtag_writer.h"

#include <string_view>

namespace quorl_cli {

void WordTagWriter::BeginInput(size_t) {
  line_has_words_ = false;
  line_open_ = false;
}

void WordTagWriter::EndLines(std::string_view text, size_t from, size_t to) {
  for (size_t at = text.find('\n', from); at != std::string_view::npos && at < to;
       at = text.find('\n', at + 1)) {
    // With words at bytes 0 and 3 of "a\n\nb", the gap holds two line ends, which gives a blank
    // line between them.
    out_->push_back('\n');
    line_has_words_ = false;
    line_open_ = false;
  }
  // Bytes after the last line end begin a line that is still open.
  const size_t last = text.rfind('\n', to == 0 ? 0 : to - 1);
  if (to > from && (last == std::string_view::npos || last < from || last + 1 < to)) line_open_ = true;
}

void WordTagWriter::Write(const Block&, const quorl::Analysis& analysis,
                          const std::vector<NumberedParagraph>&) {
  const std::string_view text = analysis.text();
  size_t at = 0;
  for (const quorl::Paragraph& paragraph : analysis.paragraphs()) {
    EndLines(text, at, paragraph.offset);
    // A paragraph opens its line even if it yields no words.
    line_open_ = true;
    for (size_t s = 0; s < paragraph.sentence_count; ++s) {
      const quorl::Sentence& sentence = analysis.sentences()[paragraph.first_sentence + s];
      for (size_t w = 0; w < sentence.word_count; ++w) {
        const quorl::Word& word = analysis.words()[sentence.first_word + w];
        if (line_has_words_) out_->push_back(' ');
        out_->append(analysis.TextOf(word));
        out_->push_back('/');
        out_->append(word.tag);
        line_has_words_ = true;
      }
    }
    at = paragraph.offset + paragraph.length;
  }
  EndLines(text, at, text.size());
}

void WordTagWriter::EndInput() {
  // jieba ends every line it prints, the input's last one included.
  if (line_open_) out_->push_back('\n');
  line_open_ = false;
  line_has_words_ = false;
}

}  // namespace quorl_cli
