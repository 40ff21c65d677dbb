// Reads the lines a vector test printed for one sentence, element by
// element, against the items of the second method of its token test.
#ifndef QUORL_TOOLS_LOGCHECK_VECTOR_SENTENCE_READER_H_
#define QUORL_TOOLS_LOGCHECK_VECTOR_SENTENCE_READER_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "tools/logcheck/log_layout.h"

namespace logcheck {

// Lines per sentence and the element terminator of each kind of vector test.
size_t VectorLinesPerSentence(VectorKind kind);
std::string_view VectorTerminator(VectorKind kind);

// How many ways of taking one item apart are tried at most.
inline constexpr size_t kMaxSplits = 16;

// A reference item taken apart into the fields the vector lines print:
// fields is the likeliest way (the tag holds no separator); splits counts
// the ways its inner separator allows ('/' in "word/tag", ", " in "<tag,
// explanation>"); 0 when the item lacks its form.
struct Expected {
  std::string_view item;
  std::array<std::string_view, 2> fields;
  size_t splits = 0;
};
Expected ExpectedOf(VectorKind kind, std::string_view item);

// Where the reading stands on each line.
using Cursor = std::array<size_t, 2>;

class SentenceReader {
 public:
  // `lines` must outlive the reader.
  SentenceReader(VectorKind kind, const std::array<std::string_view, 2>& lines);

  bool AtEnd(const Cursor& at) const;

  // Consumes the element `expected` would print, taken apart in any of its
  // first kMaxSplits ways; false, with nothing consumed, when the lines hold
  // something else here. At most one way can fit, since the first field must
  // be followed by the terminator on its line.
  bool TakeItem(Cursor* at, const Expected& expected) const;

  // Consumes an element with empty fields: a word without a result.
  bool TakeEmpty(Cursor* at) const;

  // Consumes the element at `at` as cut at its terminator, taking in as many
  // terminators as the matching field of `hint` (may be null) holds, and
  // shows it in the form of the reference's items.
  std::string TakeShown(Cursor* at, const Expected* hint) const;

  // The number of elements as cut blindly, counted on the line whose texts
  // (tags) are the least likely to hold the terminator.
  size_t Elements() const;

  bool HoldsNewline() const;

 private:
  bool TakeFields(Cursor* at, const std::array<std::string_view, 2>& fields) const;

  VectorKind kind_;
  const std::array<std::string_view, 2>& lines_;
  size_t count_;
  std::string_view terminator_;
};

// Where a greedy reading of a sentence stopped, if it did.
struct MatchEnd {
  bool matched = false;  // every item found in order, and nothing else left
  size_t agreeing = 0;   // elements read: items found and words without results
  size_t item = 0;       // the reference item it stopped at
  Cursor at{};
};
MatchEnd Match(const SentenceReader& reader, const Expected* expected, size_t count);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_VECTOR_SENTENCE_READER_H_
