// CoNLL-U, in UTF-8 whatever the input's encoding: a sentence per block of
// ten-column lines, with # newdoc, # newpar, # sent_id and # text comments.
#ifndef QUORL_TOOLS_QUORL_CONLLU_WRITER_H_
#define QUORL_TOOLS_QUORL_CONLLU_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/quorl/pass_set.h"
#include "tools/quorl/writer.h"

namespace quorl_cli {

// Columns: ID from 1; FORM; LEMMA _; UPOS by upos_table.h; XPOS the
// library's tag; FEATS _; HEAD from 1, 0 for the root; DEPREL the UD
// relation; DEPS _; MISC Entity=, Sense=, Roles=TYPE:FIRST-LAST,... (word
// ids) and SpaceAfter=No where no blank follows the word in the input.
// HEAD and DEPREL are _ without a parse. A parse that is no tree is made
// one (dependency_tree.h), the words it moves labelled dep.
class ConlluWriter : public Writer {
 public:
  // Appends to *out, which the caller drains as it likes.
  ConlluWriter(PassSet passes, std::string* out) : passes_(passes), out_(out) {}

  void BeginInput(size_t doc) override;
  void Write(const Block& block, const quorl::Analysis& analysis,
             const std::vector<NumberedParagraph>& paragraphs) override;
  void EndInput() override {}

 private:
  void WriteSentence(const Block& block, const quorl::Analysis& analysis,
                     const quorl::Paragraph& paragraph, const quorl::Sentence& sentence);

  PassSet passes_;
  std::string* out_;
  uint64_t sentence_id_ = 0;  // over the whole output, as sent_id must be unique
  bool doc_pending_ = false;
  bool par_pending_ = false;
};

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_CONLLU_WRITER_H_
