// A document: paragraphs, their sentences, the sentences' words, and one
// slot per word for each pass's result. Every look-up, in every index form,
// is constant time and safe for any index.
//
// Storage is sized for inputs of many megabytes: texts live in arenas
// (stable pointers, zero-terminated), results are small ints into a string
// pool, arguments are one flat array with a range per word. Sentences are
// stored in document order and so are words, which is what makes a
// document-wide index and a (sentence, word) index both one step.
#ifndef QUORL_ENGINE_CORE_DOCUMENT_H_
#define QUORL_ENGINE_CORE_DOCUMENT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/encoding.h"
#include "engine/core/record_array.h"
#include "engine/core/status.h"
#include "engine/core/string_pool.h"
#include "engine/core/text_arena.h"

namespace quorl {

// A piece of a sentence's text, as the segmenter reports words.
struct ByteRange {
  uint32_t begin;
  uint32_t length;
};

// An argument as a pass hands it in: type (nullopt for none) and an
// inclusive span of word indices within the predicate's sentence.
struct ArgumentValue {
  std::optional<std::string_view> type;
  int first;
  int last;
};

// Results as the document hands them out; texts are null for "no value" and
// live until the document is cleared.
struct WordSense {
  const char* tag;
  const char* explanation;
};
struct WordParse {
  int head;  // index within the sentence, -1 for the root
  const char* label;
};
struct WordArgument {
  const char* type;
  int first;
  int last;
};

// The per-word result slots, each filled by one pass.
enum class WordResult { kPos, kNe, kSense, kParse, kArguments };

// Raw records, read by the XML store; ids index the document's pool.
struct ParagraphRecord {
  uint32_t text;
  uint32_t first_sentence;
  uint32_t sentence_count;
};
struct SentenceRecord {
  uint32_t text;
  uint32_t paragraph;
  uint32_t first_word;  // meaningful only when word_count > 0
  uint32_t word_count;
};
struct WordRecord {
  enum Flag : uint8_t { kHasSense = 1, kHasParse = 2, kHasArguments = 4 };
  uint32_t text;
  uint32_t sentence;
  uint32_t pos;
  uint32_t ne;
  uint32_t sense_tag;
  uint32_t sense_explanation;
  uint32_t parse_label;
  int32_t head;
  uint32_t first_argument;
  uint16_t argument_count;
  uint8_t flags;
};
struct ArgumentRecord {
  uint32_t type;
  int32_t first;
  int32_t last;
};

class Document {
 public:
  explicit Document(Encoding encoding = Encoding::kGbk) : encoding_(encoding) {}
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;

  Encoding encoding() const { return encoding_; }
  void set_encoding(Encoding encoding) { encoding_ = encoding; }

  // Drops everything but the encoding; every text handed out becomes invalid.
  void Clear();
  bool empty() const { return paragraphs_.empty(); }

  int paragraph_count() const { return static_cast<int>(paragraphs_.size()); }
  int sentence_count() const { return static_cast<int>(sentences_.size()); }
  int word_count() const { return static_cast<int>(words_.size()); }

  // Document-wide index of the addressed sentence or word; -1 when any index
  // is negative or out of range.
  int SentenceIndex(int paragraph, int sentence_in_paragraph) const;
  int WordIndex(int sentence, int word_in_sentence) const;
  int WordIndex(int paragraph, int sentence_in_paragraph, int word_in_sentence) const;

  // Look-ups by document-wide index: null, 0 or -1 when out of range.
  const char* ParagraphText(int p) const;
  int SentenceCountInParagraph(int p) const;
  const char* SentenceText(int s) const;
  int SentenceParagraph(int s) const;
  int WordCountInSentence(int s) const;
  int FirstWord(int s) const;  // -1 for a sentence without words
  const char* WordText(int w) const;
  int WordSentence(int w) const;
  const char* Pos(int w) const;
  const char* Ne(int w) const;
  std::optional<WordSense> Sense(int w) const;  // nullopt until set
  std::optional<WordParse> Parse(int w) const;  // nullopt until set
  int ArgumentCount(int w) const;
  std::optional<WordArgument> Argument(int w, int j) const;

  // Texts with their lengths (they may hold zero bytes); valid indices only.
  std::string_view ParagraphView(int p) const { return texts_.View(paragraphs_[p].text); }
  std::string_view SentenceView(int s) const { return texts_.View(sentences_[s].text); }
  std::string_view WordView(int w) const { return word_texts_.View(words_[w].text); }

  // Building the structure. Paragraphs are appended; sentences are appended
  // in paragraph order (kOutOfRange for a paragraph that does not exist or
  // comes before the last sentence's).
  void ReserveParagraphs(size_t count, size_t text_bytes);
  void ReserveSentences(size_t count, size_t text_bytes);
  void ReserveWords(size_t count, size_t text_bytes);
  Status AddParagraph(std::string_view text);
  Status AppendSentence(int paragraph, std::string_view text);
  // Drops every sentence and so every word.
  void ClearSentences();

  // Replaces a sentence's words, resetting their results: by byte ranges of
  // the sentence's text (kOutOfRange if one reaches past it), or by texts.
  // Linear in the new words when sentences are filled in order.
  Status SetWords(int sentence, const std::vector<ByteRange>& ranges);
  Status SetWordTexts(int sentence, const std::vector<std::string_view>& texts);
  // Drops every word with its results. Texts handed out for replaced or
  // dropped words stay valid, and held, until Clear.
  void ClearWords();

  // Filling the sentences or words of many paragraphs or sentences at once,
  // from several threads: a run is reserved (on one thread, in document
  // order), then every record in it is written once with Fill..., from any
  // thread, each thread its own records. Texts are laid out one after
  // another from run.first_text, each taking TextArena::StoredSize(length).
  struct Run {
    int first;            // the run's first sentence or word
    uint32_t first_text;  // the handle of its first text
  };
  // The sentences of paragraphs [first, end), which come after every
  // paragraph with sentences: counts[i] for paragraph first + i, whose
  // texts take text_bytes. kTooLarge past the document's limits.
  Status ReserveSentenceRun(int first, int end, const uint32_t* counts, uint64_t text_bytes,
                            Run* run);
  void FillSentence(int s, int paragraph, uint32_t text_handle, std::string_view text);
  // The words of sentences [first, end), which come after every sentence
  // with words: counts[i] for sentence first + i, whose texts take
  // text_bytes; their results start empty.
  Status ReserveWordRun(int first, int end, const uint32_t* counts, uint64_t text_bytes, Run* run);
  void FillWord(int w, int sentence, uint32_t text_handle, std::string_view text, uint32_t pos);
  // Room for `count` arguments, the first at the index returned; a word's
  // arguments are then set at once with FillArguments (replacing none: the
  // word must have none yet).
  Status ReserveArgumentRun(size_t count, uint32_t* first);
  void FillArguments(int w, uint32_t first, const ArgumentRecord* arguments, uint16_t count);

  // A word's arguments, replacing what it held; kOutOfRange for a bad word or
  // a span outside its sentence, kTooLarge past 65535 arguments.
  Status SetArguments(int w, const std::vector<ArgumentValue>& arguments);
  // Drops one result from every word, so that a pass run again starts clean.
  void ClearResult(WordResult result);

  // Per-word results by pool id, for a caller that interned the texts once;
  // setting one replaces what the word held. kOutOfRange for a bad word, a
  // head outside the sentence or an id the pool never gave.
  uint32_t Intern(std::optional<std::string_view> text) { return pool_.Intern(text); }
  Status SetPosId(int w, uint32_t id);
  Status SetNeId(int w, uint32_t id);
  Status SetSenseIds(int w, uint32_t tag, uint32_t explanation);
  Status SetParseId(int w, int head, uint32_t label);
  Status AddArgumentId(int w, uint32_t type, int first, int last);  // appends to the word's list

  // Raw records for serialisation; valid indices only.
  const StringPool& pool() const { return pool_; }
  const ParagraphRecord& paragraph_record(int p) const { return paragraphs_[p]; }
  const SentenceRecord& sentence_record(int s) const { return sentences_[s]; }
  const WordRecord& word_record(int w) const { return words_[w]; }
  const ArgumentRecord& argument_record(uint32_t i) const { return arguments_[i]; }

 private:
  bool ValidWord(int w) const { return w >= 0 && static_cast<size_t>(w) < words_.size(); }
  bool ValidId(uint32_t id) const { return id <= pool_.size(); }
  template <typename TextAt>
  Status ReplaceWords(int sentence, size_t count, TextAt text_at);
  void ReserveWordsFor(int sentence, size_t needed);

  Encoding encoding_;
  TextArena texts_;       // paragraph and sentence texts
  TextArena word_texts_;  // word texts
  StringPool pool_;
  RecordArray<ParagraphRecord> paragraphs_;
  RecordArray<SentenceRecord> sentences_;
  RecordArray<WordRecord> words_;
  RecordArray<ArgumentRecord> arguments_;
  int last_sentence_with_words_ = -1;
  // Kept apart from the records, which a reserved run leaves unwritten for a while.
  int last_paragraph_with_sentences_ = -1;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_DOCUMENT_H_
