// SplitSentence: the sentences of every paragraph.
#include <string_view>
#include <vector>

#include "engine/algorithms/sentence_splitter.h"
#include "engine/core/text_arena.h"
#include "engine/passes/passes.h"
#include "engine/passes/range_run.h"

namespace quorl {
namespace {

// A range of paragraphs' sentences, as pieces of their paragraph's text.
struct Split {
  std::vector<std::string_view> sentences;
  std::vector<uint32_t> counts;  // per paragraph
  // Sum of the stored sizes, which place reserves and fill then uses up piece by piece.
  uint64_t text_bytes = 0;
  Document::Run run{};
};

// Workers split the paragraphs, the calling thread reserves sentence numbers and text room for
// each range, and workers then fill them.
Status SplitEveryParagraph(Document& document, const WorkerPool& workers) {
  document.ClearSentences();
  size_t bytes = 0;
  for (int p = 0; p < document.paragraph_count(); ++p) bytes += document.ParagraphView(p).size();
  document.ReserveSentences(static_cast<size_t>(document.paragraph_count()), bytes);
  const Encoding encoding = document.encoding();
  return RunRanges<Split>(
      ParagraphRanges(document), workers,
      [&](ItemRange range, Split* split) {
        for (int p = range.first; p < range.end; ++p) {
          const std::vector<std::string_view> pieces =
              SplitIntoSentences(document.ParagraphView(p), encoding);
          split->counts.push_back(static_cast<uint32_t>(pieces.size()));
          for (std::string_view piece : pieces) {
            split->sentences.push_back(piece);
            split->text_bytes += TextArena::StoredSize(piece.size());
          }
        }
      },
      [&](ItemRange range, Split& split) {
        // Reserves for the whole range at once; split.run receives the first sentence index and
        // text handle that fill counts on from.
        return document.ReserveSentenceRun(range.first, range.end, split.counts.data(),
                                           split.text_bytes, &split.run);
      },
      [&](ItemRange range, const Split& split) {
        int s = split.run.first;
        uint32_t handle = split.run.first_text;
        // Runs on across paragraphs through the flat list: with counts {2, 0, 1} and run.first 10,
        // the first paragraph gets sentences 10 and 11, the second none, the third 12.
        size_t next = 0;
        for (int p = range.first; p < range.end; ++p) {
          for (uint32_t i = 0; i < split.counts[static_cast<size_t>(p - range.first)]; ++i) {
            const std::string_view text = split.sentences[next++];
            document.FillSentence(s++, p, handle, text);
            // Must advance by the same StoredSize that text_bytes summed, or the texts would not
            // match the range's reservation.
            handle += static_cast<uint32_t>(TextArena::StoredSize(text.size()));
          }
        }
      });
}

}  // namespace

Status RunSplitSentence(Document& document, const Resources& resources) {
  try {
    const Status status = SplitEveryParagraph(document, *resources.workers());
    // A reservation can fail after earlier rounds were filled, so their sentences are dropped too.
    if (status != Status::kOk) document.ClearSentences();
    return status;
  } catch (...) {
    // No half-split document: either every paragraph is split or none.
    document.ClearSentences();
    throw;
  }
}

}  // namespace quorl
