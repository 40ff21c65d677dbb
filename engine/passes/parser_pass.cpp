// GParser: a dependency tree for every sentence.
#include <vector>

#include "engine/algorithms/dependency_parser.h"
#include "engine/algorithms/labels.h"
#include "engine/passes/passes.h"
#include "engine/passes/range_run.h"
#include "engine/passes/sentence_words.h"

namespace quorl {
namespace {

struct Parsed {
  std::vector<int> heads;  // one per word of the range, in order
  LocalTexts labels;
};

}  // namespace

Status RunParser(Document& document, const Resources& resources) {
  document.ClearResult(WordResult::kParse);
  StableTextIds ids(document);
  return RunRanges<Parsed>(
      SentenceRanges(document), *resources.workers(),
      [&](ItemRange range, Parsed* out) {
        SentenceWords sentence;
        for (int s = range.first; s < range.end; ++s) {
          sentence.Load(document, s);
          for (const Dependency& dependency : ParseDependencies(sentence.words())) {
            out->heads.push_back(dependency.head);
            out->labels.Add(dependency.label ? Spelling(*dependency.label) : nullptr);
          }
        }
      },
      [&](ItemRange, Parsed& out) {
        out.labels.Intern(&ids);
        return Status::kOk;
      },
      [&](ItemRange range, const Parsed& out) {
        const ItemRange words = WordsOf(document, range);
        for (int w = words.first; w < words.end; ++w) {
          const size_t i = static_cast<size_t>(w - words.first);
          document.SetParseId(w, out.heads[i], out.labels.IdOf(i));
        }
      });
}

}  // namespace quorl
