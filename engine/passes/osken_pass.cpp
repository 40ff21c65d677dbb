// OSKEN: words and part-of-speech tags for every sentence.
#include <vector>

#include "engine/passes/passes.h"
#include "engine/passes/sentence_words.h"

namespace quorl {

Status RunOsken(Document& document, const Resources& resources) {
  const Lexicon* lexicon = resources.lexicon();
  if (lexicon == nullptr) return resources.StatusOf(DataSet::kLexicon);

  StableTextIds tags(document);
  std::vector<ByteRange> ranges;
  for (int s = 0; s < document.sentence_count(); ++s) {
    const std::vector<Token> tokens = lexicon->Segment(document.SentenceView(s), document.encoding());
    ranges.clear();
    for (const Token& token : tokens) ranges.push_back({token.begin, token.length});
    if (Status status = document.SetWords(s, ranges); status != Status::kOk) return status;
    const int first = document.FirstWord(s);
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (Status status = document.SetPosId(first + static_cast<int>(i), tags.Get(tokens[i].pos));
          status != Status::kOk) {
        return status;
      }
    }
  }
  return Status::kOk;
}

}  // namespace quorl
