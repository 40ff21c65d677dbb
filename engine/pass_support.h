// What the passes over a document share: bringing in the analysis a pass
// needs, a sentence's words as the pass functions read them, and interned
// ids for texts that live as long as the process.
#ifndef QUORL_ENGINE_PASS_SUPPORT_H_
#define QUORL_ENGINE_PASS_SUPPORT_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/document.h"
#include "engine/core/status.h"
#include "engine/passes/sentence_view.h"

namespace quorl {

// Splits the document into sentences unless it has some already.
Status EnsureSentences(Document& document);
// Segments the document unless it has words already (as one loaded from XML has).
Status EnsureWords(Document& document);
// Parses the document unless every word has a parse already.
Status EnsureParse(Document& document);

// One sentence's words in UTF-8 with their tags, and their parse if asked.
// The views stay valid until the next Load or until the document changes.
class SentenceWords {
 public:
  void Load(const Document& document, int sentence, bool with_parse = false);

  const std::vector<TaggedWord>& words() const { return words_; }
  const std::vector<Dependency>& parse() const { return parse_; }
  // Document-wide index of the sentence's first word (meaningless when empty).
  int first_word() const { return first_word_; }

 private:
  std::string converted_;  // the words in UTF-8, one after another, for a GBK document
  std::vector<TaggedWord> words_;
  std::vector<Dependency> parse_;
  int first_word_ = 0;
};

// Pool ids of texts whose address never changes (string literals, texts of
// the loaded data), so that a pass interns each distinct text once.
class StableTextIds {
 public:
  explicit StableTextIds(Document& document) : document_(document) {}
  uint32_t Get(const char* text);

 private:
  Document& document_;
  std::unordered_map<const char*, uint32_t> ids_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PASS_SUPPORT_H_
