// NER: an entity tag for every word.
#include <vector>

#include "engine/algorithms/entity_tagger.h"
#include "engine/passes/passes.h"
#include "engine/passes/range_run.h"
#include "engine/passes/sentence_words.h"

namespace quorl {
namespace {

struct Tagged {
  LocalTexts tags;  // one per word of the range, in order
};

}  // namespace

Status RunNer(Document& document, const Resources& resources) {
  document.ClearResult(WordResult::kNe);
  StableTextIds ids(document);
  return RunRanges<Tagged>(
      SentenceRanges(document), *resources.workers(),
      [&](ItemRange range, Tagged* out) {
        SentenceWords sentence;
        for (int s = range.first; s < range.end; ++s) {
          sentence.Load(document, s);
          for (const char* tag : TagEntities(sentence.words())) out->tags.Add(tag);
        }
      },
      [&](ItemRange, Tagged& out) {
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
