/*
 * Finds the differences between two methods by sequence alignment. AlignSequences gets two
 * lengths, an equality test on indexes and a visitor; the visitors here count the agreeing steps
 * and turn the others into findings. CompareInOrder aligns two flat item lists, while
 * CompareByUnit first aligns whole units by their bytes and then looks at items only inside paired
 * units that differ.
 */
#include "tools/logcheck/method_compare.h"

#include <cstddef>
#include <string_view>

#include "tools/logcheck/sequence_aligner.h"

namespace logcheck {

const char kUncertainCut[] =
    "an item lacks its form, so a text holds a separator and the items shown may be cut "
    "in the wrong places";

namespace {

// `a` has no newlines; `b` may hold some from a text.
bool EqualIgnoringNewlines(std::string_view a, std::string_view b) {
  // k counts the bytes of `a` matched so far. With "NewYork" and "New\nYork" it passes over the
  // newline and ends at 7, the size of `a`, so they are equal; a shorter `b` would leave k below
  // that.
  size_t k = 0;
  for (char c : b) {
    if (c == '\n') continue;
    if (k == a.size() || a[k] != c) return false;
    ++k;
  }
  return k == a.size();
}

Finding MakeFinding(const Comparison& comparison) {
  Finding finding;
  finding.test = comparison.test;
  finding.method = comparison.method;
  finding.reference = comparison.reference;
  finding.unit = comparison.unit;
  return finding;
}

// Walks the reference's units alongside a never-decreasing item index.
class UnitTracker {
 public:
  explicit UnitTracker(const MethodItems& method) : method_(method) {}
  // The unit holding item `item`, or the last unit for the end of the items.
  long UnitOf(size_t item) {
    // Without units there is no number to give, and -1 tells the caller to leave the item number
    // out too. Empty units are stepped over: with three units and unit_first {0, 3, 3, 5}, item 3
    // belongs to unit 2.
    if (method_.units() == 0) return -1;
    while (unit_ + 1 < method_.units() && method_.unit_first[unit_ + 1] <= item) ++unit_;
    return static_cast<long>(unit_);
  }

 private:
  const MethodItems& method_;
  // Only moves forward, which keeps all lookups together linear but gives wrong units if items are
  // asked for out of order.
  size_t unit_ = 0;
};

}  // namespace

RowCounts CompareInOrder(const Comparison& comparison, const MethodItems& method,
                         const MethodItems& reference, const FindingSink& sink) {
  RowCounts counts;
  counts.items = method.items.size();
  UnitTracker units(reference);
  auto equal = [&](size_t i, size_t j) {
    return EqualIgnoringNewlines(method.items[i], reference.items[j]);
  };
  auto visit = [&](AlignStep step, size_t i, size_t j) {
    if (step == AlignStep::kSame) {
      ++counts.agreeing;
      return;
    }
    Finding finding = MakeFinding(comparison);
    finding.unit_number = units.UnitOf(j);
    // The item number counts from the start of its unit: if unit 1 begins at item 4, then j = 6 is
    // item 2 of unit 1.
    if (finding.unit_number >= 0 && !comparison.items_are_units) {
      finding.item_number =
          static_cast<long>(j - reference.unit_first[static_cast<size_t>(finding.unit_number)]);
    }
    bool clean = true;
    // An item is read only on a side that takes part in the step, as the other index may be at the
    // end of its list.
    if (step != AlignStep::kOnlySecond) {
      finding.item = std::string(method.items[i]);
      clean = clean && ItemParses(comparison.form, method.items[i]);
    }
    if (step != AlignStep::kOnlyFirst) {
      finding.reference_item = std::string(reference.items[j]);
      // The whole reference unit must be clean, since a separator in a text can shift the cut of
      // neighbouring items that still look well formed.
      clean = clean && ItemParses(comparison.form, reference.items[j]) &&
              (finding.unit_number < 0 ||
               reference.unit_clean[static_cast<size_t>(finding.unit_number)]);
    }
    if (!clean) finding.note = kUncertainCut;
    ++counts.differing;
    sink(finding);
  };
  AlignSequences(method.items.size(), reference.items.size(), equal, visit);
  return counts;
}

RowCounts CompareByUnit(const Comparison& comparison, const MethodItems& method,
                        const MethodItems& reference, const FindingSink& sink) {
  RowCounts counts;
  counts.items = method.items.size();
  // Units are compared by their raw bytes. Equal ones need no look at their items, which all count
  // as agreeing.
  auto same_unit = [&](size_t a, size_t b) { return method.unit_text[a] == reference.unit_text[b]; };
  auto visit_unit = [&](AlignStep step, size_t a, size_t b) {
    if (step == AlignStep::kSame) {
      counts.agreeing += method.UnitSize(a);
      return;
    }
    // A unit found on one side only is one finding however many items it holds. Its number counts
    // in the method's units if only the method has it, otherwise in the reference's.
    if (step != AlignStep::kChanged) {
      Finding finding = MakeFinding(comparison);
      if (step == AlignStep::kOnlyFirst) {
        finding.unit_number = static_cast<long>(a);
        finding.item = std::string(method.unit_text[a]);
        finding.note = "the " + comparison.reference + " has no such " + comparison.unit;
      } else {
        finding.unit_number = static_cast<long>(b);
        finding.reference_item = std::string(reference.unit_text[b]);
        finding.note = "the " + comparison.method + " has no such " + comparison.unit;
      }
      ++counts.differing;
      sink(finding);
      return;
    }
    const size_t first_a = method.unit_first[a];
    const size_t first_b = reference.unit_first[b];
    const bool clean = method.unit_clean[a] && reference.unit_clean[b];
    // The indexes are relative to the paired units, so each needs its unit's first item added:
    // with first_a = 10, i = 2 is items[12]. Newlines count here, unlike in CompareInOrder,
    // because neither side was regrouped.
    auto equal = [&](size_t i, size_t j) {
      return method.items[first_a + i] == reference.items[first_b + j];
    };
    auto visit_item = [&](AlignStep item_step, size_t i, size_t j) {
      if (item_step == AlignStep::kSame) {
        ++counts.agreeing;
        return;
      }
      Finding finding = MakeFinding(comparison);
      finding.unit_number = static_cast<long>(b);
      finding.item_number = static_cast<long>(j);
      if (item_step != AlignStep::kOnlySecond) finding.item = std::string(method.items[first_a + i]);
      if (item_step != AlignStep::kOnlyFirst) {
        finding.reference_item = std::string(reference.items[first_b + j]);
      }
      // One malformed item in either unit puts the note on every item finding of the pair.
      if (!clean) finding.note = kUncertainCut;
      ++counts.differing;
      sink(finding);
    };
    // A changed pair must yield at least one finding. With terminator " ", the units "a b " and "a
    // b" both give the items "a" and "b", so the alignment alone would report nothing.
    const size_t differing_before = counts.differing;
    AlignSequences(method.UnitSize(a), reference.UnitSize(b), equal, visit_item);
    if (counts.differing == differing_before) {
      // Equal items in units of different bytes: one of them has bytes after
      // its last terminator, which the items do not show.
      Finding finding = MakeFinding(comparison);
      finding.unit_number = static_cast<long>(b);
      finding.item = std::string(method.unit_text[a]);
      finding.reference_item = std::string(reference.unit_text[b]);
      finding.note = kUncertainCut;
      ++counts.differing;
      sink(finding);
    }
  };
  AlignSequences(method.units(), reference.units(), same_unit, visit_unit);
  return counts;
}

}  // namespace logcheck
