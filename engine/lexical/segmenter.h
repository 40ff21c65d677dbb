// Word segmentation with part-of-speech tags, on jieba's dictionary and
// hidden-Markov tables: the words and tags jieba.posseg.cut gives, as byte
// ranges of the input in its own encoding.
#ifndef QUORL_ENGINE_LEXICAL_SEGMENTER_H_
#define QUORL_ENGINE_LEXICAL_SEGMENTER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/encoding.h"
#include "engine/core/status.h"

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
  struct LoadOptions {
    // Read and keep a compiled copy of the data (beside the data folder, or
    // under $XDG_CACHE_HOME/quorl, ~/.cache/quorl; lexicon_cache.h says
    // which copies are trusted and current): loading then takes tens of
    // milliseconds instead of parsing every file.
    bool use_cache = true;
  };

  // Loads dict.txt, the finalseg and posseg tables from a data folder laid
  // out as jieba ships them into *out. kPassUnavailable when a file is
  // missing, unreadable or not a regular file (which is never waited on),
  // kBadData when one is malformed or too large, kInternal when memory runs
  // out; *error (may be null) then names the file in one line. A compiled
  // copy that cannot be used for any reason is rebuilt, never a failure.
  static Status Load(const std::string& data_dir, std::unique_ptr<Lexicon>* out,
                     std::string* error);
  static Status Load(const std::string& data_dir, const LoadOptions& options,
                     std::unique_ptr<Lexicon>* out, std::string* error);
  ~Lexicon();

  // Segments and tags the text (one paragraph or sentence, in the given
  // encoding). Tokens cover every byte of the text in order, except
  // whitespace (what Python's \s matches), which gives no token; a byte that
  // starts no valid character is a token of its own, tagged "x". Linear in
  // the text; texts of 4 GiB and more give no tokens. Safe to call from
  // several threads at once.
  std::vector<Token> Segment(std::string_view text, Encoding encoding) const;

 private:
  Lexicon();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_LEXICAL_SEGMENTER_H_
