// JSON lines, in UTF-8: one object per sentence, its words as byte offsets
// into the input with their texts and every result the passes gave.
//
//   {"doc":0,"paragraph":0,"sentence":0,"offset":0,"length":15,
//    "encoding":"utf-8","text":"我爱北京。","words":[{"offset":0,
//    "length":3,"text":"我","tag":"r","entity":"O","sense":"wo3.1",
//    "gloss":"I","head":1,"label":"nsubj","roles":[]},...]}
//
// doc counts the inputs, paragraph and sentence count within the input,
// all from 0; offsets count bytes of the input as read (its own encoding,
// a byte-order mark included). head is the index of the head word in the
// sentence's "words", -1 for the root; a role's first and last are such
// indices too. A result's key is there when its pass ran.
#ifndef QUORL_TOOLS_QUORL_JSON_WRITER_H_
#define QUORL_TOOLS_QUORL_JSON_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/quorl/pass_set.h"
#include "tools/quorl/writer.h"

namespace quorl_cli {

class JsonWriter : public Writer {
 public:
  // Appends to *out, which the caller drains as it likes.
  JsonWriter(PassSet passes, std::string* out) : passes_(passes), out_(out) {}

  void BeginInput(size_t doc) override;
  void Write(const Block& block, const quorl::Analysis& analysis,
             const std::vector<NumberedParagraph>& paragraphs) override;
  void EndInput() override {}

 private:
  void AppendString(std::string_view text, quorl::Encoding encoding);

  PassSet passes_;
  std::string* out_;
  size_t doc_ = 0;
  uint64_t sentence_ = 0;
  std::string utf8_;  // scratch for one text
};

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_JSON_WRITER_H_
