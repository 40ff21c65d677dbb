// NER: an entity tag for every word.
#include "engine/algorithms/entity_tagger.h"
#include "engine/passes/passes.h"
#include "engine/passes/sentence_words.h"

namespace quorl {

Status RunNer(Document& document, const Resources&) {
  document.ClearResult(WordResult::kNe);
  StableTextIds ids(document);
  SentenceWords sentence;
  for (int s = 0; s < document.sentence_count(); ++s) {
    sentence.Load(document, s);
    const std::vector<const char*> tags = TagEntities(sentence.words());
    for (size_t i = 0; i < tags.size(); ++i) {
      if (Status status = document.SetNeId(sentence.first_word() + static_cast<int>(i), ids.Get(tags[i]));
          status != Status::kOk) {
        return status;
      }
    }
  }
  return Status::kOk;
}

}  // namespace quorl
