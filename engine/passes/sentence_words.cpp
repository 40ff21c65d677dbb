#include "engine/passes/sentence_words.h"

namespace quorl {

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
    if (!parse) {
      parse_.push_back({-1, std::nullopt});
      continue;
    }
    std::optional<DependencyLabel> label;
    if (parse->label != nullptr) {
      auto [it, added] = labels_.try_emplace(parse->label);
      if (added) it->second = DependencyLabelNamed(parse->label);
      label = it->second;
    }
    parse_.push_back({parse->head, label});
  }
}

void Utf8Sentence::Load(const Document& document, int sentence) {
  text_.clear();
  words_.clear();
  const std::string_view original = document.SentenceView(sentence);
  const Encoding encoding = document.encoding();
  const int count = document.WordCountInSentence(sentence);
  const int first = count > 0 ? document.FirstWord(sentence) : 0;
  // Words are pieces of their sentence, in order: each is found from where
  // the one before ended, and the text between them comes along.
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    const std::string_view word = document.WordView(first + i);
    // A loaded document may hold words that are no piece of their sentence:
    // such a word goes into the text where the last one ended.
    const size_t found = original.find(word, at);
    if (found != std::string_view::npos) {
      AppendToUtf8(original.substr(at, found - at), encoding, &text_);
      at = found + word.size();
    }
    const size_t begin = text_.size();
    AppendToUtf8(word, encoding, &text_);
    const char* pos = document.Pos(first + i);
    words_.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(text_.size() - begin),
                      pos == nullptr ? std::string_view() : std::string_view(pos)});
  }
  AppendToUtf8(original.substr(at), encoding, &text_);
}

uint32_t StableTextIds::Get(const char* text) {
  if (text == nullptr) return 0;
  auto [it, added] = ids_.try_emplace(text, 0);
  if (added) it->second = document_.Intern(std::string_view(text));
  return it->second;
}

void LocalTexts::Add(const char* text) {
  if (items_.empty() || text != last_) {
    auto [it, added] = index_.try_emplace(text, static_cast<uint32_t>(distinct_.size()));
    if (added) distinct_.push_back(text);
    last_ = text;
    last_index_ = it->second;
  }
  items_.push_back(last_index_);
}

void LocalTexts::Intern(StableTextIds* ids) {
  ids_.clear();
  for (const char* text : distinct_) ids_.push_back(ids->Get(text));
}

}  // namespace quorl
