/*
 * Keeps a document as flat arrays of records joined by index: a paragraph holds the first index
 * and count of its sentences, a sentence those of its words, a word those of its arguments. Texts
 * and labels lie in stores of their own, and records keep handles or ids to them. Paragraphs come
 * first, then sentences, words and word results. Items are added one by one, or a run of slots is
 * reserved and each slot filled later. Two marks, the last paragraph with sentences and the last
 * sentence with words, guard the order that keeps every range contiguous.
 */
#include "engine/core/document.h"

#include <algorithm>
#include <climits>

namespace quorl {

namespace {
// A word costs its record, its text and a few bytes: millions of them must
// fit the memory budget of a large input.
static_assert(sizeof(WordRecord) <= 40, "word records must stay compact");
constexpr size_t kMaxCount = INT_MAX;  // counts are handed out as ints
constexpr size_t kMaxArguments = UINT16_MAX;
}  // namespace

void Document::Clear() {
  texts_.Clear();
  word_texts_.Clear();
  pool_.Clear();
  paragraphs_.Release();
  sentences_.Release();
  words_.Release();
  arguments_.Release();
  // The marks must go back with the arrays: left at 5, the paragraph mark would make
  // AppendSentence refuse paragraphs 0 to 4 of the next text.
  last_sentence_with_words_ = -1;
  last_paragraph_with_sentences_ = -1;
}

// Turns a position within a paragraph into an index over the whole document. With first_sentence 4
// and sentence_count 3, position 2 gives 6 and position 3 gives -1.
int Document::SentenceIndex(int paragraph, int sentence_in_paragraph) const {
  if (paragraph < 0 || paragraph >= paragraph_count() || sentence_in_paragraph < 0) return -1;
  const ParagraphRecord& record = paragraphs_[paragraph];
  if (static_cast<uint32_t>(sentence_in_paragraph) >= record.sentence_count) return -1;
  return static_cast<int>(record.first_sentence) + sentence_in_paragraph;
}

int Document::WordIndex(int sentence, int word_in_sentence) const {
  if (sentence < 0 || sentence >= sentence_count() || word_in_sentence < 0) return -1;
  const SentenceRecord& record = sentences_[sentence];
  if (static_cast<uint32_t>(word_in_sentence) >= record.word_count) return -1;
  return static_cast<int>(record.first_word) + word_in_sentence;
}

// A bad paragraph or sentence comes back from SentenceIndex as -1, which the other WordIndex
// refuses in turn, so one check of the result is enough.
int Document::WordIndex(int paragraph, int sentence_in_paragraph, int word_in_sentence) const {
  return WordIndex(SentenceIndex(paragraph, sentence_in_paragraph), word_in_sentence);
}

const char* Document::ParagraphText(int p) const {
  if (p < 0 || p >= paragraph_count()) return nullptr;
  return texts_.Data(paragraphs_[p].text);
}

int Document::SentenceCountInParagraph(int p) const {
  if (p < 0 || p >= paragraph_count()) return 0;
  return static_cast<int>(paragraphs_[p].sentence_count);
}

const char* Document::SentenceText(int s) const {
  if (s < 0 || s >= sentence_count()) return nullptr;
  return texts_.Data(sentences_[s].text);
}

int Document::SentenceParagraph(int s) const {
  if (s < 0 || s >= sentence_count()) return -1;
  return static_cast<int>(sentences_[s].paragraph);
}

int Document::WordCountInSentence(int s) const {
  if (s < 0 || s >= sentence_count()) return 0;
  return static_cast<int>(sentences_[s].word_count);
}

// Gives -1 for a sentence without words as well as for a bad index, so look at the word count
// before counting on from it.
int Document::FirstWord(int s) const { return WordIndex(s, 0); }

const char* Document::WordText(int w) const {
  return ValidWord(w) ? word_texts_.Data(words_[w].text) : nullptr;
}

int Document::WordSentence(int w) const {
  return ValidWord(w) ? static_cast<int>(words_[w].sentence) : -1;
}

const char* Document::Pos(int w) const { return ValidWord(w) ? pool_.Get(words_[w].pos) : nullptr; }

const char* Document::Ne(int w) const { return ValidWord(w) ? pool_.Get(words_[w].ne) : nullptr; }

// The flag says whether a sense is there; the ids can't, as a new or cleared record simply has
// them at 0.
std::optional<WordSense> Document::Sense(int w) const {
  if (!ValidWord(w) || !(words_[w].flags & WordRecord::kHasSense)) return std::nullopt;
  return WordSense{pool_.Get(words_[w].sense_tag), pool_.Get(words_[w].sense_explanation)};
}

// Head 0 is a real position in the sentence, so only the flag tells a parse from a cleared record.
std::optional<WordParse> Document::Parse(int w) const {
  if (!ValidWord(w) || !(words_[w].flags & WordRecord::kHasParse)) return std::nullopt;
  return WordParse{words_[w].head, pool_.Get(words_[w].parse_label)};
}

int Document::ArgumentCount(int w) const { return ValidWord(w) ? words_[w].argument_count : 0; }

std::optional<WordArgument> Document::Argument(int w, int j) const {
  if (!ValidWord(w) || j < 0 || j >= words_[w].argument_count) return std::nullopt;
  const ArgumentRecord& record = arguments_[words_[w].first_argument + j];
  return WordArgument{pool_.Get(record.type), record.first, record.last};
}

void Document::ReserveParagraphs(size_t count, size_t text_bytes) {
  paragraphs_.reserve(count);
  // Each text is allowed five bytes beyond its own, so 10 texts of 100 bytes in all reserve 150.
  texts_.Reserve(text_bytes + count * (sizeof(uint32_t) + 1));
}

void Document::ReserveSentences(size_t count, size_t text_bytes) {
  sentences_.reserve(count);
  texts_.Reserve(text_bytes + count * (sizeof(uint32_t) + 1));
}

void Document::ReserveWords(size_t count, size_t text_bytes) {
  words_.reserve(count);
  word_texts_.Reserve(text_bytes + count * (sizeof(uint32_t) + 1));
}

Status Document::AddParagraph(std::string_view text) {
  if (paragraphs_.size() >= kMaxCount) return Status::kTooLarge;
  paragraphs_.push_back(ParagraphRecord{texts_.Add(text), 0, 0});
  return Status::kOk;
}

Status Document::AppendSentence(int paragraph, std::string_view text) {
  if (paragraph < 0 || paragraph >= paragraph_count()) return Status::kOutOfRange;
  // A paragraph's sentences must lie side by side, as only the first index and a count are kept.
  // After a sentence in paragraph 3, paragraphs 3 and 4 are accepted and 2 is refused.
  if (paragraph < last_paragraph_with_sentences_) return Status::kOutOfRange;
  if (sentences_.size() >= kMaxCount) return Status::kTooLarge;
  ParagraphRecord& owner = paragraphs_[paragraph];
  if (owner.sentence_count == 0) owner.first_sentence = static_cast<uint32_t>(sentences_.size());
  ++owner.sentence_count;
  sentences_.push_back(SentenceRecord{texts_.Add(text), static_cast<uint32_t>(paragraph), 0, 0});
  last_paragraph_with_sentences_ = paragraph;
  return Status::kOk;
}

// Words go too, because their records name sentences by index. The sentence texts stay in texts_,
// which also holds the paragraph texts, until Clear.
void Document::ClearSentences() {
  ClearWords();
  sentences_.clear();
  for (ParagraphRecord& record : paragraphs_) record.first_sentence = record.sentence_count = 0;
  last_paragraph_with_sentences_ = -1;
}

Status Document::SetWords(int sentence, const std::vector<ByteRange>& ranges) {
  if (sentence < 0 || sentence >= sentence_count()) return Status::kOutOfRange;
  // The view stays good while words are added, since their texts go to word_texts_ and not to the
  // store it points into.
  const std::string_view text = SentenceView(sentence);
  for (const ByteRange& range : ranges) {
    // The sum is made in 64 bits so it can't wrap in a narrower type. All ranges are checked
    // before any word is replaced, so a bad one leaves the sentence as it was.
    if (uint64_t{range.begin} + range.length > text.size()) return Status::kOutOfRange;
  }
  return ReplaceWords(sentence, ranges.size(),
                      [&](size_t i) { return text.substr(ranges[i].begin, ranges[i].length); });
}

// The texts need not occur in the sentence, unlike the ranges of SetWords, so readers can't count
// on finding each word there.
Status Document::SetWordTexts(int sentence, const std::vector<std::string_view>& texts) {
  return ReplaceWords(sentence, texts.size(), [&](size_t i) { return texts[i]; });
}

// Puts count new words in place of the sentence's old ones and keeps words_ in sentence order. The
// new records start zeroed, so tags, senses, parses and arguments of the old words are gone from
// the sentence afterwards. A count of 0 empties it.
template <typename TextAt>
Status Document::ReplaceWords(int sentence, size_t count, TextAt text_at) {
  if (sentence < 0 || sentence >= sentence_count()) return Status::kOutOfRange;
  SentenceRecord& record = sentences_[sentence];
  const size_t old_count = record.word_count;
  if (words_.size() - old_count + count > kMaxCount) return Status::kTooLarge;

  const auto make_word = [&](size_t i) {
    WordRecord word{};
    word.text = word_texts_.Add(text_at(i));
    word.sentence = static_cast<uint32_t>(sentence);
    return word;
  };

  size_t position;
  if (sentence >= last_sentence_with_words_) {
    // The usual case, a pass filling sentences in order: the sentence's words
    // are the last ones stored, so they are replaced in place.
    position = sentence == last_sentence_with_words_ ? record.first_word : words_.size();
    if (position + count > words_.capacity()) ReserveWordsFor(sentence, position + count);
    // Cuts off the old words, if any, before the new ones are added: with first_word 10, 3 old
    // words and 5 new ones, the array goes to 10 and then to 15.
    words_.resize(position);
    for (size_t i = 0; i < count; ++i) words_.push_back(make_word(i));
  } else {
    // A sentence before others that have words: splice, and move the later
    // sentences' first words along.
    position = words_.size();
    if (old_count > 0) {
      position = record.first_word;
    } else {
      // An empty sentence has no place of its own, so its words go just before those of the next
      // sentence that has some. There is one, because last_sentence_with_words_ lies further on in
      // this branch.
      for (int later = sentence + 1; later <= last_sentence_with_words_; ++later) {
        if (sentences_[later].word_count > 0) {
          position = sentences_[later].first_word;
          break;
        }
      }
    }
    // Built aside so that insert opens one gap for them all instead of moving the later words once
    // for each.
    std::vector<WordRecord> fresh;
    fresh.reserve(count);
    for (size_t i = 0; i < count; ++i) fresh.push_back(make_word(i));
    words_.erase(position, old_count);
    words_.insert(position, fresh.data(), fresh.size());
    for (int later = sentence + 1; later <= last_sentence_with_words_; ++later) {
      SentenceRecord& moved = sentences_[later];
      if (moved.word_count > 0) {
        // With 2 words in place of 5, a later first word of 20 becomes 17. Sentences without words
        // are skipped, as their first_word isn't used while the count is 0.
        moved.first_word = static_cast<uint32_t>(moved.first_word + count - old_count);
      }
    }
  }
  record.first_word = static_cast<uint32_t>(position);
  record.word_count = static_cast<uint32_t>(count);
  if (count > 0 && sentence > last_sentence_with_words_) {
    last_sentence_with_words_ = sentence;
  } else if (count == 0 && sentence == last_sentence_with_words_) {
    // The mark must name a sentence that has words. If sentences 0, 1 and 4 have some and 4 is
    // emptied, it steps back to 1; with none left it ends at -1.
    while (last_sentence_with_words_ >= 0 &&
           sentences_[last_sentence_with_words_].word_count == 0) {
      --last_sentence_with_words_;
    }
  }
  return Status::kOk;
}

// Grows words_ to hold at least needed records, where needed counts the words up to and including
// those of this sentence.
void Document::ReserveWordsFor(int sentence, size_t needed) {
  // Passes fill sentences in order, so the words per byte of text so far
  // predict the whole document's words: reserving that once wastes far less
  // than doubling, which can leave half of the largest array unused.
  // Small documents, whose first sentences predict badly, simply double;
  // and every growth is at least a quarter, so the copies stay linear.
  constexpr size_t kPredictFrom = 4096;
  size_t capacity = std::max(needed, words_.capacity() * 2);
  if (needed >= kPredictFrom) {
    size_t done = 0, total = 0;
    for (int s = 0; s < sentence_count(); ++s) {
      const size_t bytes = SentenceView(s).size();
      total += bytes;
      // needed includes this sentence's words, so its bytes count as done too; otherwise the words
      // per byte would come out too high.
      if (s <= sentence) done += bytes;
    }
    // For 5000 words in 100,000 of 1,000,000 bytes this gives 5000 * 10 * 1.05 = 52,500, the last
    // factor being some room to spare. The lower bound of 1 avoids dividing by zero when the
    // sentences so far are empty.
    const double predicted = static_cast<double>(needed) * static_cast<double>(total) /
                             static_cast<double>(std::max<size_t>(done, 1)) * 1.05;
    // The prediction may fall below needed, so needed is always among the candidates. The cap is
    // applied before the cast, because converting a double too large for size_t is undefined.
    capacity = std::max({needed, words_.capacity() / 4 * 5,
                         static_cast<size_t>(std::min(predicted, double{kMaxCount}))});
  }
  words_.reserve(capacity);
}

// Arguments are reached only through words, so both go together. The word texts remain in
// word_texts_ until Clear.
void Document::ClearWords() {
  words_.clear();
  arguments_.clear();
  for (SentenceRecord& record : sentences_) record.first_word = record.word_count = 0;
  last_sentence_with_words_ = -1;
}

// Replaces the word's whole list. Everything is checked first, so a refused call leaves the old
// list in place. The new one goes at the end of arguments_, and the old entries are simply no
// longer referred to.
Status Document::SetArguments(int w, const std::vector<ArgumentValue>& arguments) {
  if (!ValidWord(w)) return Status::kOutOfRange;
  if (arguments.size() > kMaxArguments) return Status::kTooLarge;
  const int words_in_sentence = WordCountInSentence(WordSentence(w));
  for (const ArgumentValue& argument : arguments) {
    // Both ends are positions in the word's own sentence: with 5 words, 1 to 4 is accepted and 1
    // to 5 is not.
    if (argument.first < 0 || argument.first > argument.last ||
        argument.last >= words_in_sentence) {
      return Status::kOutOfRange;
    }
  }
  WordRecord& word = words_[w];
  word.first_argument = static_cast<uint32_t>(arguments_.size());
  word.argument_count = 0;
  // Set even for an empty list, which records that the word was given arguments and has none.
  word.flags |= WordRecord::kHasArguments;
  for (const ArgumentValue& argument : arguments) {
    arguments_.push_back(
        ArgumentRecord{pool_.Intern(argument.type), argument.first, argument.last});
    ++word.argument_count;
  }
  return Status::kOk;
}

Status Document::SetPosId(int w, uint32_t id) {
  if (!ValidWord(w) || !ValidId(id)) return Status::kOutOfRange;
  words_[w].pos = id;
  return Status::kOk;
}

Status Document::SetNeId(int w, uint32_t id) {
  if (!ValidWord(w) || !ValidId(id)) return Status::kOutOfRange;
  words_[w].ne = id;
  return Status::kOk;
}

Status Document::SetSenseIds(int w, uint32_t tag, uint32_t explanation) {
  if (!ValidWord(w) || !ValidId(tag) || !ValidId(explanation)) return Status::kOutOfRange;
  WordRecord& word = words_[w];
  word.sense_tag = tag;
  word.sense_explanation = explanation;
  word.flags |= WordRecord::kHasSense;
  return Status::kOk;
}

Status Document::SetParseId(int w, int head, uint32_t label) {
  if (!ValidWord(w) || !ValidId(label)) return Status::kOutOfRange;
  // A head is -1 or a position in the same sentence, so a 5-word sentence takes -1 to 4.
  if (head < -1 || head >= WordCountInSentence(WordSentence(w))) return Status::kOutOfRange;
  WordRecord& word = words_[w];
  word.head = head;
  word.parse_label = label;
  word.flags |= WordRecord::kHasParse;
  return Status::kOk;
}

// Adds one argument to the word's list, starting the list on the first call. Calls for one word
// are best made in a row, since a list that isn't last in the array is copied to the end before it
// grows.
Status Document::AddArgumentId(int w, uint32_t type, int first, int last) {
  if (!ValidWord(w) || !ValidId(type)) return Status::kOutOfRange;
  if (first < 0 || first > last || last >= WordCountInSentence(WordSentence(w))) {
    return Status::kOutOfRange;
  }
  WordRecord& word = words_[w];
  if (!(word.flags & WordRecord::kHasArguments)) {
    word.flags |= WordRecord::kHasArguments;
    word.first_argument = static_cast<uint32_t>(arguments_.size());
    word.argument_count = 0;
  }
  if (word.argument_count >= kMaxArguments) return Status::kTooLarge;
  // Say the list starts at 4 with 2 entries and the array holds 9: 4 + 2 isn't 9, so entries 4 and
  // 5 are copied to 9 and 10 and the new one goes to 11.
  if (word.first_argument + word.argument_count != arguments_.size()) {
    // The word's list must stay contiguous: move it to the end first.
    const uint32_t from = word.first_argument;
    word.first_argument = static_cast<uint32_t>(arguments_.size());
    for (uint32_t i = 0; i < word.argument_count; ++i) arguments_.push_back(arguments_[from + i]);
  }
  arguments_.push_back(ArgumentRecord{type, first, last});
  ++word.argument_count;
  return Status::kOk;
}

// Removes one kind of result from every word and leaves the words and their other results alone.
void Document::ClearResult(WordResult result) {
  switch (result) {
    case WordResult::kPos:
      for (WordRecord& word : words_) word.pos = 0;
      break;
    case WordResult::kNe:
      for (WordRecord& word : words_) word.ne = 0;
      break;
    case WordResult::kSense:
      for (WordRecord& word : words_) {
        word.sense_tag = word.sense_explanation = 0;
        word.flags &= ~WordRecord::kHasSense;
      }
      break;
    case WordResult::kParse:
      for (WordRecord& word : words_) {
        word.head = 0;
        word.parse_label = 0;
        word.flags &= ~WordRecord::kHasParse;
      }
      break;
    case WordResult::kArguments:
      arguments_.clear();
      // The shared array is now empty, so each word's range has to be reset or it would point at
      // entries that are gone or belong to another word.
      for (WordRecord& word : words_) {
        word.first_argument = 0;
        word.argument_count = 0;
        word.flags &= ~WordRecord::kHasArguments;
      }
      break;
  }
}

// Sets the sentence ranges of paragraphs first to end - 1 and makes room for their records. counts
// is indexed from first. With 10 sentences stored and counts of 2, 0 and 3, the three paragraphs
// start at 10, 12 and 12, and the array grows to 15.
Status Document::ReserveSentenceRun(int first, int end, const uint32_t* counts,
                                    uint64_t text_bytes, Run* run) {
  if (first < 0 || end > paragraph_count() || first > end) return Status::kOutOfRange;
  // Stricter than AppendSentence, which accepts the last paragraph again: here the counts are
  // overwritten, so a paragraph that already has sentences would lose them.
  if (first <= last_paragraph_with_sentences_) return Status::kOutOfRange;
  uint64_t total = 0;
  for (int p = first; p < end; ++p) total += counts[p - first];
  if (sentences_.size() + total > kMaxCount) return Status::kTooLarge;
  run->first = static_cast<int>(sentences_.size());
  run->first_text = texts_.AddRun(text_bytes);
  uint32_t next = static_cast<uint32_t>(sentences_.size());
  for (int p = first; p < end; ++p) {
    paragraphs_[p].first_sentence = next;
    paragraphs_[p].sentence_count = counts[p - first];
    next += counts[p - first];
    if (counts[p - first] > 0) last_paragraph_with_sentences_ = p;
  }
  // The new slots have no content yet, so FillSentence must write each one before it is read.
  sentences_.ResizeUnwritten(next);
  return Status::kOk;
}

// s must be a reserved slot; nothing is checked here. The word range is set to zero, so a sentence
// has to be filled before it is given words.
void Document::FillSentence(int s, int paragraph, uint32_t text_handle, std::string_view text) {
  texts_.Write(text_handle, text);
  sentences_[s] = SentenceRecord{text_handle, static_cast<uint32_t>(paragraph), 0, 0};
}

Status Document::ReserveWordRun(int first, int end, const uint32_t* counts, uint64_t text_bytes,
                                Run* run) {
  if (first < 0 || end > sentence_count() || first > end || first <= last_sentence_with_words_) {
    return Status::kOutOfRange;
  }
  uint64_t total = 0;
  for (int s = first; s < end; ++s) total += counts[s - first];
  if (words_.size() + total > kMaxCount) return Status::kTooLarge;
  // Growing here goes through the prediction in ReserveWordsFor. An empty run adds no words and
  // never gets this far, so end - 1 is a real sentence.
  if (words_.size() + total > words_.capacity()) {
    ReserveWordsFor(end - 1, static_cast<size_t>(words_.size() + total));
  }
  run->first = static_cast<int>(words_.size());
  run->first_text = word_texts_.AddRun(text_bytes);
  uint32_t next = static_cast<uint32_t>(words_.size());
  for (int s = first; s < end; ++s) {
    SentenceRecord& record = sentences_[s];
    record.first_word = next;
    record.word_count = counts[s - first];
    next += record.word_count;
    // The mark moves only to sentences that got words, so empty ones at the end of the run can
    // still be given some by a later run.
    if (record.word_count > 0) last_sentence_with_words_ = s;
  }
  words_.ResizeUnwritten(next);
  return Status::kOk;
}

// Writes the whole record, tag included, so it has to come before any other result is set on the
// word. w must be a slot from ReserveWordRun, and sentence the one whose range covers it.
void Document::FillWord(int w, int sentence, uint32_t text_handle, std::string_view text,
                        uint32_t pos) {
  word_texts_.Write(text_handle, text);
  WordRecord word{};
  word.text = text_handle;
  word.sentence = static_cast<uint32_t>(sentence);
  word.pos = pos;
  words_[w] = word;
}

Status Document::ReserveArgumentRun(size_t count, uint32_t* first) {
  // A word keeps the index of its first argument in 32 bits, which sets the limit here.
  if (arguments_.size() + count > UINT32_MAX) return Status::kTooLarge;
  *first = static_cast<uint32_t>(arguments_.size());
  arguments_.ResizeUnwritten(arguments_.size() + count);
  return Status::kOk;
}

// Copies a ready list into slots from ReserveArgumentRun and points the word at them. Unlike
// SetArguments it checks nothing: the slots first to first + count - 1 must be reserved for this
// word, and the types and positions already valid.
void Document::FillArguments(int w, uint32_t first, const ArgumentRecord* arguments,
                             uint16_t count) {
  std::copy(arguments, arguments + count, arguments_.data() + first);
  WordRecord& word = words_[w];
  word.first_argument = first;
  word.argument_count = count;
  word.flags |= WordRecord::kHasArguments;
}

}  // namespace quorl
