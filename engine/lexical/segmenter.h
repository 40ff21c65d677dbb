// Word segmentation with part-of-speech tags, on jieba's dictionary and
// hidden-Markov tables.
#ifndef QUORL_ENGINE_LEXICAL_SEGMENTER_H_
#define QUORL_ENGINE_LEXICAL_SEGMENTER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/encoding.h"

namespace quorl {

// A word of the input: a byte range of the text handed to Segment, and its
// tag, a text that lives as long as the Lexicon.
struct Token {
  uint32_t begin;
  uint32_t length;
  const char* pos;
};

class Lexicon {
 public:
  // Loads dict.txt, the finalseg and posseg tables from a data folder laid
  // out as jieba ships them. Null when a file is missing or unreadable;
  // *error then names the file in one line.
  static std::unique_ptr<Lexicon> Load(const std::string& data_dir, std::string* error);
  ~Lexicon();

  // Segments and tags the text (one paragraph or sentence, in the given
  // encoding). Tokens cover every byte of the text in order, except
  // whitespace, which gives no token. Linear in the text.
  std::vector<Token> Segment(std::string_view text, Encoding encoding) const;

 private:
  Lexicon();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_LEXICAL_SEGMENTER_H_
