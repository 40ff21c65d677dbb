// OSKEN: words and part-of-speech tags for every sentence.
#include <string_view>
#include <vector>

#include "engine/core/text_arena.h"
#include "engine/passes/passes.h"
#include "engine/passes/range_run.h"
#include "engine/passes/sentence_words.h"

namespace quorl {
namespace {

// A range of sentences' words: each token's tag as an index into the
// range's own tags, listed in order of first use.
struct Segmented {
  std::vector<Token> tokens;
  std::vector<uint32_t> counts;  // per sentence
  // Sum of stored sizes, not of raw token lengths, since the fill step moves its text handle on by
  // that same measure.
  uint64_t text_bytes = 0;
  LocalTexts tags;
  Document::Run run{};
};

}  // namespace

Status RunOsken(Document& document, const Resources& resources) {
  const Lexicon* lexicon = resources.lexicon();
  // Tested before the words are cleared, so that without a lexicon the document keeps those it
  // has.
  if (lexicon == nullptr) return resources.StatusOf(DataSet::kLexicon);
  document.ClearWords();
  const Encoding encoding = document.encoding();
  // One for all ranges, so that a tag text used in several of them is interned once.
  StableTextIds tag_ids(document);
  return RunRanges<Segmented>(
      SentenceRanges(document), *resources.workers(),
      [&](ItemRange range, Segmented* out) {
        for (int s = range.first; s < range.end; ++s) {
          const std::vector<Token> tokens = lexicon->Segment(document.SentenceView(s), encoding);
          // Pushed even when the sentence gave no tokens: the fill step finds a count by the
          // sentence's place in the range.
          out->counts.push_back(static_cast<uint32_t>(tokens.size()));
          for (const Token& token : tokens) {
            out->text_bytes += TextArena::StoredSize(token.length);
            out->tags.Add(token.pos);
            out->tokens.push_back(token);
          }
        }
      },
      [&](ItemRange range, Segmented& out) {
        out.tags.Intern(&tag_ids);
        return document.ReserveWordRun(range.first, range.end, out.counts.data(), out.text_bytes,
                                       &out.run);
      },
      [&](ItemRange range, const Segmented& out) {
        // Words and text go in from the start of the run reserved for this range, in the order the
        // tokens were gathered.
        int w = out.run.first;
        uint32_t handle = out.run.first_text;
        // Runs on across sentences while i restarts: with counts 2, 0, 3 the third sentence reads
        // tokens 2 to 4.
        size_t next = 0;
        for (int s = range.first; s < range.end; ++s) {
          const std::string_view sentence = document.SentenceView(s);
          for (uint32_t i = 0; i < out.counts[static_cast<size_t>(s - range.first)]; ++i, ++next) {
            const Token& token = out.tokens[next];
            const std::string_view text = sentence.substr(token.begin, token.length);
            document.FillWord(w++, s, handle, text, out.tags.IdOf(next));
            handle += static_cast<uint32_t>(TextArena::StoredSize(text.size()));
          }
        }
      });
}

}  // namespace quorl
