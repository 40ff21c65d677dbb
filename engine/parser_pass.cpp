// GParser: a dependency tree for every sentence.
#include <unordered_map>

#include "engine/pass_support.h"
#include "engine/passes/dependency_parser.h"
#include "engine/pipeline.h"

namespace quorl {

Status RunParser(Document& document) {
  if (Status status = EnsureWords(document); status != Status::kOk) return status;
  document.ClearResult(WordResult::kParse);
  std::unordered_map<std::string_view, uint32_t> labels;
  SentenceWords sentence;
  for (int s = 0; s < document.sentence_count(); ++s) {
    sentence.Load(document, s);
    const std::vector<Dependency> parse = ParseDependencies(sentence.words());
    for (size_t i = 0; i < parse.size(); ++i) {
      auto [it, added] = labels.try_emplace(parse[i].label, 0);
      if (added) it->second = document.Intern(parse[i].label);
      if (Status status = document.SetParseId(sentence.first_word() + static_cast<int>(i),
                                              parse[i].head, it->second);
          status != Status::kOk) {
        return status;
      }
    }
  }
  return Status::kOk;
}

}  // namespace quorl
