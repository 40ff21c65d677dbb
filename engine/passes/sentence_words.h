// What the passes over a document share: a sentence's words as the
// algorithms read them, and interned ids for texts that live as long as the
// process.
#ifndef QUORL_ENGINE_PASSES_SENTENCE_WORDS_H_
#define QUORL_ENGINE_PASSES_SENTENCE_WORDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/algorithms/sentence_view.h"
#include "engine/core/document.h"

namespace quorl {

// One sentence's words in UTF-8 with their tags, and their parse if asked
// (a stored label that is none of ours reads as no label). The views stay
// valid until the next Load or until the document changes.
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
  // Stored label texts, by their address in the document, read once each.
  std::unordered_map<const char*, std::optional<DependencyLabel>> labels_;
};

// One sentence in UTF-8 with its words as byte ranges of it (a GBK sentence
// converted, an undecodable byte as U+FFFD, as the UTF-8 of words are), for
// algorithms that read the text between the words too. The views stay
// valid until the next Load or until the document changes.
class Utf8Sentence {
 public:
  struct Word {
    uint32_t begin;
    uint32_t length;
    std::string_view pos;  // "" when the word has no tag
  };
  void Load(const Document& document, int sentence);
  std::string_view text() const { return text_; }
  const std::vector<Word>& words() const { return words_; }

 private:
  std::string text_;
  std::vector<Word> words_;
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

// The stable texts (as StableTextIds takes them) that one range of a pass
// gives its items, collected on a worker as indices into the range's own
// list in order of first use, then interned on the calling thread, in
// document order, so that ids come out as a run on one thread gives them.
class LocalTexts {
 public:
  // The text of the next item (null for none).
  void Add(const char* text);
  // Interns the range's texts; call once, after every Add.
  void Intern(StableTextIds* ids);
  // The pool id of item i's text.
  uint32_t IdOf(size_t item) const { return ids_[items_[item]]; }

 private:
  std::vector<const char*> distinct_;
  std::unordered_map<const char*, uint32_t> index_;
  const char* last_ = nullptr;  // most items repeat the one before
  uint32_t last_index_ = 0;
  std::vector<uint32_t> items_;
  std::vector<uint32_t> ids_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PASSES_SENTENCE_WORDS_H_
