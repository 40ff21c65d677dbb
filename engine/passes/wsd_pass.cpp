// WSD: a sense tag and its explanation for every word CC-CEDICT lists.
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/passes/passes.h"
#include "engine/passes/sentence_words.h"

namespace quorl {

Status RunWsd(Document& document, const Resources& resources) {
  const SenseDictionary* senses = resources.senses();
  if (senses == nullptr) return resources.StatusOf(DataSet::kSenses);
  document.ClearResult(WordResult::kSense);

  // Words repeat a great deal in running text: one choice per (word, tag),
  // with the explanation converted into the document's encoding once.
  struct Choice {
    uint32_t tag = 0;
    uint32_t explanation = 0;
  };
  std::unordered_map<std::string, Choice> chosen;
  std::string key;
  SentenceWords sentence;
  for (int s = 0; s < document.sentence_count(); ++s) {
    sentence.Load(document, s);
    for (size_t i = 0; i < sentence.words().size(); ++i) {
      const TaggedWord& word = sentence.words()[i];
      key.assign(word.text);
      key.push_back('\0');
      key.append(word.pos);
      auto [it, added] = chosen.try_emplace(key);
      if (added) {
        if (std::optional<Sense> sense = senses->Choose(word.text, word.pos)) {
          it->second.tag = document.Intern(std::string_view(sense->tag));
          it->second.explanation =
              document.Intern(std::string_view(FromUtf8(sense->gloss, document.encoding())));
        }
      }
      if (it->second.tag == 0) continue;  // no sense: the word's slot stays empty
      if (Status status = document.SetSenseIds(sentence.first_word() + static_cast<int>(i),
                                               it->second.tag, it->second.explanation);
          status != Status::kOk) {
        return status;
      }
    }
  }
  return Status::kOk;
}

}  // namespace quorl
