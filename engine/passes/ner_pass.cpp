// NER: an entity tag for every word, from the trained entity layer over the
// lexical network, or by the rules (QUORL_NER=rules).
#include <string>
#include <string_view>
#include <vector>

#include "engine/algorithms/entity_tagger.h"
#include "engine/algorithms/labels.h"
#include "engine/passes/passes.h"
#include "engine/passes/range_run.h"
#include "engine/passes/sentence_words.h"

namespace quorl {
namespace {

struct Tagged {
  LocalTexts tags;  // one per word of the range, in order
  Status status = Status::kOk;
};

// A sentence as the trained layer reads it, for the memo: its UTF-8 text,
// then each word's range and tag.
std::string MemoKey(const Utf8Sentence& sentence) {
  std::string key(sentence.text());
  for (const Utf8Sentence::Word& word : sentence.words()) {
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(&word.begin), sizeof word.begin);
    key.append(reinterpret_cast<const char*>(&word.length), sizeof word.length);
    key.append(word.pos);
  }
  return key;
}

// Entity tags kept in the memo as one byte each: mark, and type.
char TagCode(const char* tag) {
  const std::optional<EntityTagValue> value = EntityTagNamed(tag);
  if (!value || value->mark == EntityMark::kOutside) return 0;
  return static_cast<char>(static_cast<int>(value->mark) << 4 | static_cast<int>(*value->type));
}
const char* TagOfCode(char code) {
  const int value = static_cast<unsigned char>(code);
  if (value == 0) return EntityTag(EntityMark::kOutside, EntityType::kPerson);
  return EntityTag(static_cast<EntityMark>(value >> 4), static_cast<EntityType>(value & 15));
}

// The range's sentences through the trained layer, in one batch, but for
// those the memo remembers.
void TagTrained(const Document& document, ItemRange range, const EntityRecognizer& recognizer,
                const SentenceMemo& memo, Tagged* out) {
  const int count = range.end - range.first;
  std::vector<Utf8Sentence> sentences(static_cast<size_t>(count));
  std::vector<std::string> keys(static_cast<size_t>(count));
  std::vector<std::string> codes(static_cast<size_t>(count));
  std::vector<std::vector<EntityWord>> words;
  std::vector<EntitySentence> batch;
  std::vector<int> batched;  // which sentence of the range each batch entry is
  words.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Utf8Sentence& sentence = sentences[static_cast<size_t>(i)];
    sentence.Load(document, range.first + i);
    if (sentence.words().empty()) continue;
    keys[static_cast<size_t>(i)] = MemoKey(sentence);
    if (memo.Find(keys[static_cast<size_t>(i)], &codes[static_cast<size_t>(i)])) continue;
    words.emplace_back();
    for (const Utf8Sentence::Word& word : sentence.words()) {
      words.back().push_back({word.begin, word.length, word.pos});
    }
    batch.push_back({sentence.text(), &words.back()});
    batched.push_back(i);
  }
  std::vector<std::vector<const char*>> tags;
  if (!batch.empty()) {
    out->status = recognizer.Tag(batch, &tags);
    if (out->status != Status::kOk) return;
  }
  for (size_t b = 0; b < batched.size(); ++b) {
    if (tags[b].size() != words[b].size()) {
      out->status = Status::kInternal;  // one tag per word, always
      return;
    }
    std::string& code = codes[static_cast<size_t>(batched[b])];
    code.clear();
    for (const char* tag : tags[b]) code.push_back(TagCode(tag));
    memo.Keep(keys[static_cast<size_t>(batched[b])], code);
  }
  for (int i = 0; i < count; ++i) {
    for (char code : codes[static_cast<size_t>(i)]) out->tags.Add(TagOfCode(code));
  }
}

void TagByRules(const Document& document, ItemRange range, Tagged* out) {
  SentenceWords sentence;
  for (int s = range.first; s < range.end; ++s) {
    sentence.Load(document, s);
    for (const char* tag : TagEntities(sentence.words())) out->tags.Add(tag);
  }
}

}  // namespace

Status RunNer(Document& document, const Resources& resources) {
  const EntityRecognizer* recognizer = nullptr;
  if (resources.ner_method() == NerMethod::kTrained) {
    recognizer = resources.entities();
    if (recognizer == nullptr) return resources.StatusOf(DataSet::kEntityModel);
  }
  document.ClearResult(WordResult::kNe);
  StableTextIds ids(document);
  return RunRanges<Tagged>(
      SentenceRanges(document), *resources.workers(),
      [&](ItemRange range, Tagged* out) {
        if (recognizer != nullptr) {
          TagTrained(document, range, *recognizer, resources.entity_memo(), out);
        } else {
          TagByRules(document, range, out);
        }
      },
      [&](ItemRange, Tagged& out) {
        if (out.status != Status::kOk) return out.status;
        out.tags.Intern(&ids);
        return Status::kOk;
      },
      [&](ItemRange range, const Tagged& out) {
        const ItemRange words = WordsOf(document, range);
        for (int w = words.first; w < words.end; ++w) {
          document.SetNeId(w, out.tags.IdOf(static_cast<size_t>(w - words.first)));
        }
      });
}

}  // namespace quorl
