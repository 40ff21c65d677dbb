#include "engine/pass_support.h"

#include "engine/core/release_memory.h"
#include "engine/pipeline.h"
#include "engine/shared_data.h"

namespace quorl {

Status EnsureSentences(Document& document) {
  if (document.sentence_count() > 0 || document.paragraph_count() == 0) return Status::kOk;
  return RunSplitSentence(document);
}

Status EnsureWords(Document& document) {
  // Checked first, so that a pass that cannot run leaves the document as it was.
  if (document.word_count() == 0 && SharedLexicon() == nullptr) return Status::kPassUnavailable;
  if (Status status = EnsureSentences(document); status != Status::kOk) return status;
  if (document.word_count() > 0 || document.sentence_count() == 0) return Status::kOk;
  // The pass that asked comes next, and should not stand on the segmenter's
  // freed buffers.
  const Status status = RunOsken(document);
  ReleaseFreedMemory();
  return status;
}

Status EnsureParse(Document& document) {
  if (Status status = EnsureWords(document); status != Status::kOk) return status;
  for (int w = 0; w < document.word_count(); ++w) {
    if (!document.Parse(w)) {
      const Status status = RunParser(document);
      ReleaseFreedMemory();
      return status;
    }
  }
  return Status::kOk;
}

void SentenceWords::Load(const Document& document, int sentence, bool with_parse) {
  const int count = document.WordCountInSentence(sentence);
  first_word_ = count > 0 ? document.FirstWord(sentence) : 0;
  words_.clear();
  parse_.clear();
  const bool convert = document.encoding() != Encoding::kUtf8;
  // One buffer for every copy rather than a string per word, since a single
  // sentence can hold millions of words. It is sized exactly first, so that
  // it never moves and a view can be taken of each copy as it is made.
  if (convert) {
    size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
      bytes += Utf8Length(document.WordView(first_word_ + i), document.encoding());
    }
    converted_.clear();
    converted_.reserve(bytes);
  }
  words_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int w = first_word_ + i;
    const char* pos = document.Pos(w);
    std::string_view text = document.WordView(w);
    if (convert) {
      const size_t before = converted_.size();
      AppendToUtf8(text, document.encoding(), &converted_);
      text = std::string_view(converted_).substr(before);
    }
    words_.push_back({text, pos == nullptr ? std::string_view() : std::string_view(pos)});
  }
  if (!with_parse) return;
  parse_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::optional<WordParse> parse = document.Parse(first_word_ + i);
    parse_.push_back(parse ? Dependency{parse->head, parse->label} : Dependency{-1, nullptr});
  }
}

uint32_t StableTextIds::Get(const char* text) {
  if (text == nullptr) return 0;
  auto [it, added] = ids_.try_emplace(text, 0);
  if (added) it->second = document_.Intern(std::string_view(text));
  return it->second;
}

}  // namespace quorl
