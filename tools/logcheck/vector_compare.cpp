/*
 * Checks a vector method's sentences against the reference items and reports where they part. The
 * reference items are taken apart once, up front; AlignSequences then pairs the sentences, with
 * Match as its test of equality. Matching pairs are only counted, sentences without a partner are
 * reported whole, and changed pairs go to CompareSentence, which either declares the pair
 * ambiguous or walks it element by element. Counts build up in one object while findings go
 * straight to the sink, in the order they are found.
 */
#include "tools/logcheck/vector_compare.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/logcheck/item_forms.h"
#include "tools/logcheck/sequence_aligner.h"
#include "tools/logcheck/vector_sentence_reader.h"

namespace logcheck {

namespace {

// Whether the matching of this sentence could be misled by a separator
// inside a text; see the header.
bool MatchingUnsure(VectorKind kind, const SentenceReader& reader, const Expected* expected,
                    size_t count) {
  if (reader.HoldsNewline()) return true;
  const std::string_view terminator = VectorTerminator(kind);
  for (size_t k = 0; k < count; ++k) {
    // Zero means the item lacks its form. Above kMaxSplits, TakeItem gives up before trying every
    // way, so its failure proves nothing.
    if (expected[k].splits == 0 || expected[k].splits > kMaxSplits) return true;
    for (std::string_view field : expected[k].fields) {
      if (field.find('\n') != std::string_view::npos) return true;
      // TakeEmpty would take the start of such a field for an empty element and leave the cursor
      // in the middle of a text.
      if (field.substr(0, terminator.size()) == terminator) return true;
    }
  }
  return false;
}

// With " " as terminator a word such as "New York" looks like two elements once it fails to match,
// so places after a difference are guesses.
bool FieldsHoldTerminator(VectorKind kind, const Expected* expected, size_t count) {
  const std::string_view terminator = VectorTerminator(kind);
  for (size_t k = 0; k < count; ++k) {
    for (std::string_view field : expected[k].fields) {
      if (field.find(terminator) != std::string_view::npos) return true;
    }
  }
  return false;
}

// Good for one Run, since counts_ is never reset. It keeps references to its arguments, which must
// outlive it. expected_ runs parallel to reference_.items, so unit_first indexes both.
class VectorComparer {
 public:
  VectorComparer(const Comparison& comparison, VectorKind kind, const VectorLines& method,
                 const MethodItems& reference, const FindingSink& sink)
      : comparison_(comparison), kind_(kind), method_(method), reference_(reference),
        sink_(sink) {
    expected_.reserve(reference.items.size());
    for (std::string_view item : reference.items) expected_.push_back(ExpectedOf(kind, item));
  }

  RowCounts Run() {
    // Without a sound pairing no line can be assigned to a sentence, so the method ends here with
    // one ambiguous finding and no sentence compared.
    if (!method_.paired) {
      Finding finding = MakeFinding();
      finding.kind = FindingKind::kAmbiguous;
      finding.note = "its lines cannot be paired into sentences: a text holds a newline";
      ++counts_.ambiguous;
      sink_(finding);
      return counts_;
    }
    // The aligner also calls this for pairs ahead of a mismatch, so it must neither count nor
    // report.
    auto same = [&](size_t a, size_t b) {
      return Match(Reader(a), Items(b), reference_.UnitSize(b)).matched;
    };
    auto visit = [&](AlignStep step, size_t a, size_t b) {
      switch (step) {
        case AlignStep::kSame: {
          // Matched, the elements are known exactly, blanks inside texts or not.
          const size_t elements = Match(Reader(a), Items(b), reference_.UnitSize(b)).agreeing;
          // Empty elements count too: three reference items and two empty elements add five to
          // both totals.
          counts_.items += elements;
          counts_.agreeing += elements;
          break;
        }
        case AlignStep::kChanged:
          // Items are the method's own elements, here counted by terminators. A sentence only the
          // reference has therefore adds none.
          counts_.items += Reader(a).Elements();
          CompareSentence(a, b);
          break;
        case AlignStep::kOnlyFirst: {
          counts_.items += Reader(a).Elements();
          Finding finding = MakeFinding();
          // With no counterpart in the reference, the number is the method's own sentence; the
          // other cases give the reference's.
          finding.unit_number = static_cast<long>(a);
          finding.item = std::string(method_.sentences[a][0]);
          if (VectorLinesPerSentence(kind_) == 2) {
            *finding.item += "\n" + std::string(method_.sentences[a][1]);
          }
          finding.note = "the " + comparison_.reference + " has no such sentence";
          Report(finding);
          break;
        }
        case AlignStep::kOnlySecond: {
          Finding finding = MakeFinding();
          finding.unit_number = static_cast<long>(b);
          finding.reference_item = std::string(reference_.unit_text[b]);
          finding.note = "the " + comparison_.method + " has no such sentence";
          Report(finding);
          break;
        }
      }
    };
    AlignSequences(method_.sentences.size(), reference_.units(), same, visit);
    return counts_;
  }

 private:
  SentenceReader Reader(size_t a) const { return SentenceReader(kind_, method_.sentences[a]); }
  const Expected* Items(size_t b) const { return expected_.data() + reference_.unit_first[b]; }

  Finding MakeFinding() const {
    Finding finding;
    finding.test = comparison_.test;
    finding.method = comparison_.method;
    finding.reference = comparison_.reference;
    finding.unit = "sentence";
    return finding;
  }

  void Report(const Finding& finding) {
    ++counts_.differing;
    sink_(finding);
  }

  // Walks the pair with a cursor into the vector lines and an index into the unit's items.
  // Findings carry the reference's sentence and item numbers.
  void CompareSentence(size_t a, size_t b) {
    const SentenceReader reader = Reader(a);
    const Expected* expected = Items(b);
    const size_t count = reference_.UnitSize(b);
    const std::string_view* items = reference_.items.data() + reference_.unit_first[b];

    if (MatchingUnsure(kind_, reader, expected, count)) {
      // Match is run again for the place where it stopped, which is the only place shown. If it
      // had used up the items, there is no reference item to show.
      const MatchEnd end = Match(reader, expected, count);
      Finding finding = MakeFinding();
      finding.kind = FindingKind::kAmbiguous;
      finding.unit_number = static_cast<long>(b);
      finding.item_number = static_cast<long>(end.item);
      Cursor at = end.at;
      if (!reader.AtEnd(at)) finding.item = reader.TakeShown(&at, nullptr);
      if (end.item < count) finding.reference_item = std::string(items[end.item]);
      finding.note =
          "a text holds one of the log's separators, so this sentence cannot be compared";
      ++counts_.ambiguous;
      sink_(finding);
      return;
    }

    const bool unreliable_after_first = FieldsHoldTerminator(kind_, expected, count);
    // Looks one element ahead. The cursor is passed by value, so a trial that succeeds does not
    // move the walk.
    auto next_fits = [&](size_t item, Cursor at) {
      if (reader.AtEnd(at) && item == count) return true;
      if (item < count && reader.TakeItem(&at, expected[item])) return true;
      return !reader.AtEnd(at) && reader.TakeEmpty(&at);
    };
    Cursor at{};
    size_t item = 0;
    // Each round takes an item, an element or both, so the loop ends. Items are tried before empty
    // elements, the same order as in Match.
    while (!(reader.AtEnd(at) && item == count)) {
      if (item < count && reader.TakeItem(&at, expected[item])) {
        ++item;
        ++counts_.agreeing;
        continue;
      }
      if (!reader.AtEnd(at) && reader.TakeEmpty(&at)) {
        ++counts_.agreeing;
        continue;
      }
      // A difference: decide whether the vector has a changed element, lacks
      // the reference's item, or has one more, by what fits after it.
      const bool has_element = !reader.AtEnd(at);
      const bool has_item = item < count;
      Cursor after = at;
      std::string shown;
      // The expected item tells TakeShown how many terminators the texts themselves may hold.
      if (has_element) shown = reader.TakeShown(&after, has_item ? &expected[item] : nullptr);
      bool use_element = has_element;
      bool use_item = has_item;
      // By default both sides are used up, as a changed element. Reference A B C against A C: at
      // C, item C fits without moving the cursor, so B is missing and the element stays. Reference
      // A B C against A X B C: B fits after X, so X is extra and the item stays.
      if (has_element && has_item && !next_fits(item + 1, after)) {
        if (next_fits(item + 1, at)) {
          use_element = false;
        } else if (next_fits(item, after)) {
          use_item = false;
        }
      }
      Finding finding = MakeFinding();
      finding.unit_number = static_cast<long>(b);
      finding.item_number = static_cast<long>(item);
      if (use_element) {
        finding.item = shown;
        at = after;
      }
      if (use_item) {
        finding.reference_item = std::string(items[item]);
        ++item;
      }
      // Where this element ended is uncertain, so going on could report differences that are not
      // there.
      if (unreliable_after_first) {
        finding.note = "its texts hold blanks, so the rest of the sentence is not compared";
        Report(finding);
        return;
      }
      Report(finding);
    }
  }

  const Comparison& comparison_;
  VectorKind kind_;
  const VectorLines& method_;
  const MethodItems& reference_;
  const FindingSink& sink_;
  std::vector<Expected> expected_;
  RowCounts counts_;
};

}  // namespace

RowCounts CompareVector(const Comparison& comparison, VectorKind kind, const VectorLines& method,
                        const MethodItems& reference, const FindingSink& sink) {
  return VectorComparer(comparison, kind, method, reference, sink).Run();
}

}  // namespace logcheck
