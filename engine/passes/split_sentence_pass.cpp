// SplitSentence: the sentences of every paragraph.
#include "engine/algorithms/sentence_splitter.h"
#include "engine/passes/passes.h"

namespace quorl {
namespace {

Status SplitEveryParagraph(Document& document) {
  document.ClearSentences();
  size_t bytes = 0;
  for (int p = 0; p < document.paragraph_count(); ++p) bytes += document.ParagraphView(p).size();
  document.ReserveSentences(static_cast<size_t>(document.paragraph_count()), bytes);
  for (int p = 0; p < document.paragraph_count(); ++p) {
    for (std::string_view sentence :
         SplitIntoSentences(document.ParagraphView(p), document.encoding())) {
      if (Status status = document.AppendSentence(p, sentence); status != Status::kOk) {
        document.ClearSentences();
        return status;
      }
    }
  }
  return Status::kOk;
}

}  // namespace

Status RunSplitSentence(Document& document, const Resources&) {
  try {
    return SplitEveryParagraph(document);
  } catch (...) {
    // No half-split document: either every paragraph is split or none.
    document.ClearSentences();
    throw;
  }
}

}  // namespace quorl
