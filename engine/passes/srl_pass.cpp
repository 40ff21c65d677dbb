// SRL: the arguments of every predicate, read from the parse.
#include <vector>

#include "engine/algorithms/labels.h"
#include "engine/algorithms/role_labeler.h"
#include "engine/passes/passes.h"
#include "engine/passes/sentence_words.h"

namespace quorl {

Status RunSrl(Document& document, const Resources&) {
  document.ClearResult(WordResult::kArguments);
  SentenceWords sentence;
  std::vector<Argument> arguments;
  std::vector<ArgumentValue> values;
  for (int s = 0; s < document.sentence_count(); ++s) {
    sentence.Load(document, s, /*with_parse=*/true);
    const RoleLabeler labeler(sentence.words(), sentence.parse());
    for (size_t i = 0; i < sentence.words().size(); ++i) {
      labeler.ArgumentsOf(static_cast<int>(i), &arguments);
      if (arguments.empty()) continue;
      values.clear();
      for (const Argument& argument : arguments) {
        values.push_back({Spelling(argument.type), argument.first, argument.last});
      }
      if (Status status =
              document.SetArguments(sentence.first_word() + static_cast<int>(i), values);
          status != Status::kOk) {
        return status;
      }
    }
  }
  return Status::kOk;
}

}  // namespace quorl
