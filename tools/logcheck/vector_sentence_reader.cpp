/*
 * Reads one sentence's vector lines against reference items taken apart by ExpectedOf. A Cursor
 * holds one offset per line, and the lines advance together, an element at a time. TakeItem and
 * TakeEmpty move it only on success, so a caller can try one after the other from the same place;
 * TakeShown accepts whatever stands there and moves past it. Match chains the first two over a
 * whole sentence and stops at the first place neither fits.
 */
#include "tools/logcheck/vector_sentence_reader.h"

#include "tools/logcheck/item_forms.h"

namespace logcheck {

// With two lines, field f of an item is looked for on line f. A parse has both its fields on one
// line, and a tag has a single field.
size_t VectorLinesPerSentence(VectorKind kind) {
  return kind == VectorKind::kWordsTags || kind == VectorKind::kSenses ? 2 : 1;
}

std::string_view VectorTerminator(VectorKind kind) {
  return kind == VectorKind::kParses ? " | " : " ";
}

namespace {

// Resumes one byte after each hit, so overlapping occurrences count: " | | " holds " | " twice.
size_t CountOccurrences(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Sets splits only for an item that has its form; TakeItem refuses an item whose splits is zero.
Expected ExpectedOf(VectorKind kind, std::string_view item) {
  Expected expected;
  expected.item = item;
  bool parsed = false;
  switch (kind) {
    case VectorKind::kWordsTags:
      parsed = SplitWordTag(item, &expected.fields[0], &expected.fields[1]);
      // Each slash is a possible end of the word: "1/2/m" can be "1/2" with "m" or "1" with "2/m",
      // two ways.
      if (parsed) expected.splits = CountOccurrences(item, "/");
      break;
    case VectorKind::kTags:
      expected.fields[0] = item;
      expected.splits = 1;
      break;
    case VectorKind::kSenses:
      parsed = SplitSense(item, &expected.fields[0], &expected.fields[1]);
      // Only separators between the outer brackets count: "<a, b, c>" gives two ways.
      if (parsed) expected.splits = CountOccurrences(item.substr(1, item.size() - 2), ", ");
      break;
    case VectorKind::kParses:
      parsed = SplitParse(item, &expected.fields[0], &expected.fields[1]);
      if (parsed) expected.splits = 1;
      break;
  }
  return expected;
}

SentenceReader::SentenceReader(VectorKind kind, const std::array<std::string_view, 2>& lines)
    : kind_(kind), lines_(lines), count_(VectorLinesPerSentence(kind)),
      terminator_(VectorTerminator(kind)) {}

// Every line must be used up; a rest on either of two lines means the sentence goes on.
bool SentenceReader::AtEnd(const Cursor& at) const {
  for (size_t f = 0; f < count_; ++f) {
    if (at[f] < lines_[f].size()) return false;
  }
  return true;
}

// All or nothing: offsets advance in a copy that is stored only when every part fits, so a match
// on the first line alone leaves the cursor as it was.
bool SentenceReader::TakeFields(Cursor* at,
                                const std::array<std::string_view, 2>& fields) const {
  Cursor next = *at;
  if (kind_ == VectorKind::kParses) {
    // "head,relation | "
    std::string_view line = lines_[0].substr(next[0]);
    // The parts must follow one another without a gap: "3,nsubj | " moves the offset by 1 + 1 + 5
    // + 3 = 10.
    for (std::string_view part : {fields[0], std::string_view(","), fields[1], terminator_}) {
      if (!StartsWith(line, part)) return false;
      line.remove_prefix(part.size());
      next[0] += part.size();
    }
  } else {
    for (size_t f = 0; f < count_; ++f) {
      const std::string_view line = lines_[f].substr(next[f]);
      // The terminator is required too; without it "New" would match the start of "Newton ".
      if (!StartsWith(line, fields[f]) || !StartsWith(line.substr(fields[f].size()), terminator_)) {
        return false;
      }
      next[f] += fields[f].size() + terminator_.size();
    }
  }
  *at = next;
  return true;
}

bool SentenceReader::TakeItem(Cursor* at, const Expected& expected) const {
  if (expected.splits == 0) return false;
  if (TakeFields(at, expected.fields)) return true;
  // The other ways: the word or the sense tag ending at another separator.
  const std::string_view item = expected.item;
  // The split in expected.fields was the first try and counts towards kMaxSplits.
  size_t tried = 1;
  if (kind_ == VectorKind::kWordsTags) {
    const size_t last = item.rfind('/');
    // Stops before the last slash, whose split is the one already tried.
    for (size_t slash = item.find('/'); slash < last && tried < kMaxSplits;
         slash = item.find('/', slash + 1), ++tried) {
      if (TakeFields(at, {item.substr(0, slash), item.substr(slash + 1)})) return true;
    }
  } else if (kind_ == VectorKind::kSenses) {
    const std::string_view inside = item.substr(1, item.size() - 2);
    const size_t first = inside.find(", ");
    // Here the first separator was the one already tried, so the search starts behind it.
    for (size_t comma = inside.find(", ", first + 1);
         comma != std::string_view::npos && tried < kMaxSplits;
         comma = inside.find(", ", comma + 1), ++tried) {
      if (TakeFields(at, {inside.substr(0, comma), inside.substr(comma + 2)})) return true;
    }
  }
  return false;
}

// Takes an element whose fields are empty. On two lines both must have a terminator right at the
// cursor; a blank on one alone is not enough.
bool SentenceReader::TakeEmpty(Cursor* at) const {
  Cursor next = *at;
  if (kind_ == VectorKind::kParses) {
    // A record without a relation still prints its int: "0, | ".
    const std::string_view line = lines_[0].substr(next[0]);
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos || !IsDecimalInt(line.substr(0, comma)) ||
        !StartsWith(line.substr(comma + 1), terminator_)) {
      return false;
    }
    next[0] += comma + 1 + terminator_.size();
  } else {
    for (size_t f = 0; f < count_; ++f) {
      if (!StartsWith(lines_[f].substr(next[f]), terminator_)) return false;
      next[f] += terminator_.size();
    }
  }
  *at = next;
  return true;
}

// Takes the element at the cursor whether it fits or not and returns it in the form of a reference
// item, so both sides of a finding read alike.
std::string SentenceReader::TakeShown(Cursor* at, const Expected* hint) const {
  std::array<std::string_view, 2> shown;
  for (size_t f = 0; f < count_; ++f) {
    const std::string_view line = lines_[f];
    size_t inner = 0;
    if (hint != nullptr && hint->splits > 0) {
      // A parse has one line, and its relation is the field whose terminators are counted.
      inner = CountOccurrences(kind_ == VectorKind::kParses ? hint->fields[1] : hint->fields[f],
                               terminator_);
    }
    // The element ends at the terminator after its `inner` own ones.
    size_t end = line.size();
    size_t next = line.size();
    size_t search = (*at)[f];
    // With "New York" as hint, inner is 1: in "New Yolk City " the first blank is passed over and
    // the element ends at the second, giving "New Yolk". With too few terminators left, the rest
    // of the line is taken.
    for (size_t k = 0; k <= inner; ++k) {
      const size_t found = line.find(terminator_, search);
      if (found == std::string_view::npos) {
        end = next = line.size();
        break;
      }
      end = found;
      next = search = found + terminator_.size();
    }
    shown[f] = line.substr((*at)[f], end - (*at)[f]);
    (*at)[f] = next;
  }
  switch (kind_) {
    case VectorKind::kWordsTags:
      return std::string(shown[0]) + "/" + std::string(shown[1]);
    case VectorKind::kTags:
      return std::string(shown[0]);
    case VectorKind::kSenses:
      return "<" + std::string(shown[0]) + ", " + std::string(shown[1]) + ">";
    case VectorKind::kParses: {
      std::string_view head;
      std::string_view relation;
      // A piece that is not a head and a relation is shown as it stands.
      if (!SplitVectorParse(shown[0], &head, &relation)) return std::string(shown[0]);
      return "<" + std::string(head) + ", " + std::string(relation) + ">";
    }
  }
  return "";
}

// Counts terminators, so blanks inside texts would add to it. For words with tags the tag line is
// counted, which blanks in words cannot affect.
size_t SentenceReader::Elements() const {
  const size_t line = kind_ == VectorKind::kWordsTags ? 1 : 0;
  return CountOccurrences(lines_[line], terminator_);
}

bool SentenceReader::HoldsNewline() const {
  for (size_t f = 0; f < count_; ++f) {
    if (lines_[f].find('\n') != std::string_view::npos) return true;
  }
  return false;
}

// Goes forward only and never revisits a choice. Two items with an empty element between them end
// with item 2 and agreeing 3. On failure the returned place is the first that fits nothing, which
// CompareSentence shows for an ambiguous sentence.
MatchEnd Match(const SentenceReader& reader, const Expected* expected, size_t count) {
  MatchEnd end;
  while (true) {
    if (reader.AtEnd(end.at) && end.item == count) {
      end.matched = true;
      return end;
    }
    if (end.item < count && reader.TakeItem(&end.at, expected[end.item])) {
      ++end.item;
      ++end.agreeing;
      continue;
    }
    if (!reader.AtEnd(end.at) && reader.TakeEmpty(&end.at)) {
      ++end.agreeing;
      continue;
    }
    return end;
  }
}

}  // namespace logcheck
