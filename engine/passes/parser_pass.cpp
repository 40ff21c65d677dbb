// GParser: a dependency tree for every sentence.
#include <vector>

#include "engine/algorithms/dependency_parser.h"
#include "engine/algorithms/labels.h"
#include "engine/passes/passes.h"
#include "engine/passes/sentence_words.h"

namespace quorl {

Status RunParser(Document& document, const Resources&) {
  document.ClearResult(WordResult::kParse);
  StableTextIds labels(document);
  SentenceWords sentence;
  for (int s = 0; s < document.sentence_count(); ++s) {
    sentence.Load(document, s);
    const std::vector<Dependency> parse = ParseDependencies(sentence.words());
    for (size_t i = 0; i < parse.size(); ++i) {
      if (Status status = document.SetParseId(sentence.first_word() + static_cast<int>(i),
                                              parse[i].head, labels.Get(parse[i].label ? Spelling(*parse[i].label) : nullptr));
          status != Status::kOk) {
        return status;
      }
    }
  }
  return Status::kOk;
}

}  // namespace quorl
