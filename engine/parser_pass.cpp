// GParser: a dependency tree for every sentence.
#include <vector>

#include "engine/pass_support.h"
#include "engine/passes/dependency_parser.h"
#include "engine/pipeline.h"

namespace quorl {

Status RunParser(Document& document) {
  if (Status status = EnsureWords(document); status != Status::kOk) return status;
  // EnsureParse runs this pass when even one word lacks a parse, so the parses already there are
  // dropped and all are rebuilt.
  document.ClearResult(WordResult::kParse);
  StableTextIds labels(document);
  SentenceWords sentence;
  for (int s = 0; s < document.sentence_count(); ++s) {
    sentence.Load(document, s);
    const std::vector<Dependency> parse = ParseDependencies(sentence.words());
    for (size_t i = 0; i < parse.size(); ++i) {
      // Only the word index is shifted to the document; the head stays relative to the sentence,
      // with -1 for the root.
      if (Status status = document.SetParseId(sentence.first_word() + static_cast<int>(i),
                                              parse[i].head, labels.Get(parse[i].label));
          status != Status::kOk) {
        return status;
      }
    }
  }
  return Status::kOk;
}

}  // namespace quorl
