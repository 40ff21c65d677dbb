// Word senses from CC-CEDICT.
#ifndef QUORL_ENGINE_PASSES_SENSE_DICTIONARY_H_
#define QUORL_ENGINE_PASSES_SENSE_DICTIONARY_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/status.h"

namespace quorl {

// One sense of a word: one gloss of one of its dictionary entries.
//
// tag: ASCII, the same across loads of the same file and unique among the
// senses of the word looked up. It is the entry's reading without spaces
// (every byte outside [A-Za-z0-9:] as '_', case kept), '.', then the
// 1-based number of the gloss among the glosses of that reading, counted
// over the word's entries in file order: "Zhong1guo2.1", and "liao3.3" for
// the first gloss of the second entry of 了 read liao3 when the first has two.
// gloss: the explanation, UTF-8, byte for byte as between its slashes.
struct Sense {
  std::string tag;
  std::string gloss;
};

class SenseDictionary {
 public:
  // Reads a CC-CEDICT file (UTF-8) into *out. kPassUnavailable when it
  // cannot be read, kBadData when it holds no entry or is too large;
  // *error (when not null) then says why in one line, naming the file.
  static Status Load(const std::string& path, std::unique_ptr<SenseDictionary>* out,
                     std::string* error);

  // The same over the file's contents already in memory (no file name in *error).
  static Status FromText(std::string text, std::unique_ptr<SenseDictionary>* out,
                         std::string* error);

  // The sense chosen for a word (UTF-8, simplified or traditional) with the
  // given part-of-speech tag (jieba's set), or nothing when the dictionary
  // lists no sense of the word.
  std::optional<Sense> Choose(std::string_view word, std::string_view pos) const;

  // Every sense of the word, entries in file order and then glosses in order;
  // empty when the dictionary does not list it.
  std::vector<Sense> Senses(std::string_view word) const;

  // Entries read, and lines that were neither an entry, a comment nor blank.
  size_t entry_count() const;
  size_t malformed_lines() const;

  ~SenseDictionary();

 private:
  SenseDictionary();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PASSES_SENSE_DICTIONARY_H_
