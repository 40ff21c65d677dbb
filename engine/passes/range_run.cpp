/*
 * Cuts a document into consecutive ranges by text size and finds the words a range of sentences
 * covers.
 */
#include "engine/passes/range_run.h"

namespace quorl {
namespace {

// The item that reaches kRangeBytes closes its range whole: sizes of 40, 30 and 10 KiB give {0, 2}
// and {2, 3}.
template <typename SizeOf>
std::vector<ItemRange> Cut(int count, SizeOf size_of) {
  std::vector<ItemRange> ranges;
  size_t bytes = 0;
  int first = 0;
  for (int i = 0; i < count; ++i) {
    bytes += size_of(i);
    if (bytes >= kRangeBytes) {
      ranges.push_back({first, i + 1});
      first = i + 1;
      bytes = 0;
    }
  }
  if (first < count) ranges.push_back({first, count});
  return ranges;
}

}  // namespace

std::vector<ItemRange> SentenceRanges(const Document& document) {
  return Cut(document.sentence_count(), [&](int s) { return document.SentenceView(s).size(); });
}

std::vector<ItemRange> ParagraphRanges(const Document& document) {
  return Cut(document.paragraph_count(), [&](int p) { return document.ParagraphView(p).size(); });
}

// Counts on word indices running on from sentence to sentence; wordless sentences set neither
// bound, and {0, 0} means no words at all.
ItemRange WordsOf(const Document& document, ItemRange sentences) {
  int first = -1, end = -1;
  for (int s = sentences.first; s < sentences.end; ++s) {
    const int count = document.WordCountInSentence(s);
    if (count == 0) continue;
    if (first < 0) first = document.FirstWord(s);
    end = document.FirstWord(s) + count;
  }
  return first < 0 ? ItemRange{0, 0} : ItemRange{first, end};
}

}  // namespace quorl
