// WSD: a sense tag and its explanation for every word CC-CEDICT lists.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/passes/passes.h"
#include "engine/passes/range_run.h"
#include "engine/passes/sentence_words.h"

namespace quorl {
namespace {

// The senses chosen so far, by word and tag: words repeat a great deal in
// running text, so each (word, tag) is looked up once, its explanation
// converted into the document's encoding once. Tag id 0: no sense.
struct SenseIds {
  uint32_t tag = 0;
  uint32_t explanation = 0;
};
using SenseTable = std::unordered_map<std::string, SenseIds>;

// A range's (word, tag) pairs in order of first use; a pair the table did
// not know when the range was computed comes with its sense's texts.
struct Chosen {
  struct Entry {
    std::string key;
    bool known = false;
    bool has_sense = false;
    std::string tag;
    std::string explanation;
    SenseIds ids;
  };
  std::vector<Entry> entries;
  std::vector<uint32_t> entry_of_word;  // one per word of the range
};

std::string KeyOf(const TaggedWord& word) {
  std::string key(word.text);
  key.push_back('\0');
  key.append(word.pos);
  return key;
}

}  // namespace

Status RunWsd(Document& document, const Resources& resources) {
  const SenseDictionary* senses = resources.senses();
  if (senses == nullptr) return resources.StatusOf(DataSet::kSenses);
  document.ClearResult(WordResult::kSense);
  const Encoding encoding = document.encoding();
  SenseTable table;  // only the calling thread writes it, between the steps
  return RunRanges<Chosen>(
      SentenceRanges(document), *resources.workers(),
      [&](ItemRange range, Chosen* out) {
        std::unordered_map<std::string, uint32_t> local;
        SentenceWords sentence;
        for (int s = range.first; s < range.end; ++s) {
          sentence.Load(document, s);
          for (const TaggedWord& word : sentence.words()) {
            std::string key = KeyOf(word);
            auto [it, added] = local.try_emplace(key, static_cast<uint32_t>(out->entries.size()));
            out->entry_of_word.push_back(it->second);
            if (!added) continue;
            Chosen::Entry entry;
            if (auto known = table.find(key); known != table.end()) {
              entry.known = true;
              entry.ids = known->second;
            } else if (std::optional<Sense> sense = senses->Choose(word.text, word.pos)) {
              entry.has_sense = true;
              entry.tag = std::move(sense->tag);
              entry.explanation = FromUtf8(sense->gloss, encoding);
            }
            entry.key = std::move(key);
            out->entries.push_back(std::move(entry));
          }
        }
      },
      [&](ItemRange, Chosen& out) {
        for (Chosen::Entry& entry : out.entries) {
          if (entry.known) continue;
          auto [it, added] = table.try_emplace(entry.key);
          if (added && entry.has_sense) {
            it->second.tag = document.Intern(std::string_view(entry.tag));
            it->second.explanation = document.Intern(std::string_view(entry.explanation));
          }
          entry.ids = it->second;
        }
        return Status::kOk;
      },
      [&](ItemRange range, const Chosen& out) {
        const ItemRange words = WordsOf(document, range);
        for (int w = words.first; w < words.end; ++w) {
          const SenseIds& ids =
              out.entries[out.entry_of_word[static_cast<size_t>(w - words.first)]].ids;
          // No sense: the word's slot stays empty.
          if (ids.tag != 0) document.SetSenseIds(w, ids.tag, ids.explanation);
        }
      });
}

}  // namespace quorl
