/*
 * Cuts a log into tests and compares the methods of each, handing findings to the caller's sink
 * and returning the totals as a summary. CheckLog prepares and cuts the log; Checker then walks
 * kTests in order and picks the comparison by the kind of test. A token test leaves its second
 * method's items behind as the reference for vector tests, so it must stand in kTests before the
 * vector tests that name it. The verdict is drawn from the counts after the last test.
 */
#include "tools/logcheck/log_check.h"

#include <array>
#include <utility>

#include "tools/logcheck/log_cutter.h"
#include "tools/logcheck/log_layout.h"
#include "tools/logcheck/method_compare.h"
#include "tools/logcheck/method_items.h"
#include "tools/logcheck/paragraph_check.h"
#include "tools/logcheck/vector_compare.h"
#include "tools/logcheck/vector_sentence_reader.h"

namespace logcheck {
namespace {

// Good for one Run, which moves the summary out. It refers to the cut and to the caller's sink, so
// both must outlive it, and sink_ captures this, so a Checker must not be copied or moved.
class Checker {
 public:
  Checker(const LogCut& cut, const FindingSink& sink)
      : cut_(cut),
        sink_([this, &sink](const Finding& finding) {
          // Counting on the way to the caller's sink keeps the summary's totals equal to the
          // findings delivered, whichever function reports them.
          if (finding.kind == FindingKind::kDiffers) {
            ++summary_.differing;
          } else {
            ++summary_.ambiguous;
          }
          sink(finding);
        }) {}

  CheckSummary Run() {
    for (size_t test = 0; test < kTests.size(); ++test) {
      const TestCut& cut = cut_.tests[test];
      if (!cut.ambiguity.empty()) {
        ReportUncut(test, cut.ambiguity);
        continue;
      }
      switch (kTests[test].kind) {
        case TestKind::kSplitSentence:
          CheckSplitSentence(test, cut);
          break;
        case TestKind::kToken:
          CheckToken(test, cut);
          break;
        case TestKind::kRoles:
          CheckRoles(test, cut);
          break;
        case TestKind::kVector:
          CheckVector(test, cut);
          break;
      }
    }
    // Agreement needs an item compared in some test other than sentence splitting; with sentences
    // alone the verdict is kNothingToCompare. A single disagreement outweighs any agreement, while
    // ambiguous units do not alter the verdict by themselves.
    bool words_compared = false;
    for (size_t test = 0; test < kTests.size(); ++test) {
      const bool compared = Compared(kTests[test].name);
      if (!compared) summary_.not_compared.emplace_back(kTests[test].name);
      words_compared = words_compared || (compared && kTests[test].kind != TestKind::kSplitSentence);
    }
    if (summary_.differing > 0) {
      summary_.verdict = Verdict::kDiffers;
    } else {
      summary_.verdict = words_compared ? Verdict::kAgree : Verdict::kNothingToCompare;
    }
    return std::move(summary_);
  }

 private:
  Comparison Compare(size_t test, size_t method, std::string reference, std::string unit,
                     ItemForm form) const {
    return {std::string(kTests[test].name), std::string(kTests[test].methods[method]),
            std::move(reference), std::move(unit), form, false};
  }

  // Whether a row of the test compared an item with its reference.
  bool Compared(std::string_view test) const {
    for (const MethodRow& row : summary_.rows) {
      // A reference row has an empty reference and never counts. A row with only ambiguous units
      // has neither agreeing nor differing items, so it does not count either.
      if (row.test == test && !row.reference.empty() &&
          row.counts.agreeing + row.counts.differing > 0) {
        return true;
      }
    }
    return false;
  }

  void AddRow(const Comparison& comparison, const RowCounts& counts) {
    summary_.rows.push_back({comparison.test, comparison.method, comparison.reference, counts});
  }

  void AddReferenceRow(size_t test, size_t method, size_t items) {
    RowCounts counts;
    counts.items = items;
    summary_.rows.push_back(
        {std::string(kTests[test].name), std::string(kTests[test].methods[method]), "", counts});
  }

  // A test that cannot be cut: every method of it is ambiguous.
  void ReportUncut(size_t test, const std::string& why) {
    // Each method gets its own finding and a row with "-" as reference; agreeing and differing
    // stay zero, so Compared treats the test as not compared.
    for (size_t m = 0; m < MethodCount(kTests[test].kind); ++m) {
      Finding finding;
      finding.kind = FindingKind::kAmbiguous;
      finding.test = kTests[test].name;
      finding.method = kTests[test].methods[m];
      finding.note = why;
      sink_(finding);
      RowCounts counts;
      counts.ambiguous = 1;
      summary_.rows.push_back({finding.test, finding.method, "-", counts});
    }
  }

  // The comparisons form a chain: the paragraphs are checked against the first method's sentences,
  // and those against the second method's.
  void CheckSplitSentence(size_t test, const TestCut& cut) {
    const ParagraphList paragraphs = CutParagraphs(cut.regions[0]);
    const MethodItems first = CutSentenceList(cut.regions[1]);
    const MethodItems second = CutSentenceList(cut.regions[2]);
    const Comparison by_paragraph = Compare(test, 0, "first method", "paragraph", ItemForm::kAny);
    AddRow(by_paragraph, CheckParagraphs(by_paragraph, paragraphs, first, sink_));
    Comparison by_sentence = Compare(test, 1, "second method", "sentence", ItemForm::kAny);
    by_sentence.items_are_units = true;
    AddRow(by_sentence, CompareInOrder(by_sentence, first, second, sink_));
    AddReferenceRow(test, 2, second.items.size());
  }

  // The second method is the reference for the other two: the first is compared with it in order,
  // the third unit by unit. Rows are added in method order.
  void CheckToken(size_t test, const TestCut& cut) {
    const ItemSyntax& syntax = kTests[test].item;
    const MethodItems first = CutRegrouped(cut.regions[0], syntax);
    MethodItems second = CutSentenceLines(cut.regions[1], syntax);
    const MethodItems third = CutSentenceLines(cut.regions[2], syntax);
    const Comparison regrouped = Compare(test, 0, "second method", "sentence", syntax.form);
    AddRow(regrouped, CompareInOrder(regrouped, first, second, sink_));
    AddReferenceRow(test, 1, second.items.size());
    const Comparison by_sentence = Compare(test, 2, "second method", "sentence", syntax.form);
    AddRow(by_sentence, CompareByUnit(by_sentence, third, second, sink_));
    // Moved only now, after both comparisons and the reference row have read second. The flag
    // tells CheckVector that the test was cut, which an empty list of items could not show.
    token_references_[test] = std::move(second);
    token_cut_[test] = true;
  }

  void CheckRoles(size_t test, const TestCut& cut) {
    const ItemSyntax& syntax = kTests[test].item;
    const MethodItems first = CutRoleLines(cut.regions[0], syntax);
    const MethodItems second = CutRoleLines(cut.regions[1], syntax);
    const MethodItems third = CutRoleLines(cut.regions[2], syntax);
    for (size_t m : {size_t{0}, size_t{2}}) {
      const Comparison comparison = Compare(test, m, "second method", "predicate", syntax.form);
      AddRow(comparison, CompareByUnit(comparison, m == 0 ? first : third, second, sink_));
      // Added inside the loop so that the reference's row falls between those of methods 0 and 2.
      if (m == 0) AddReferenceRow(test, 1, second.items.size());
    }
  }

  // Holds each method of the vector test against the items CheckToken kept for the test named by
  // token_test. The branches without a comparison fill in the row's counts themselves.
  void CheckVector(size_t test, const TestCut& cut) {
    const TestLayout& layout = kTests[test];
    const size_t token = static_cast<size_t>(layout.token_test);
    const std::string reference = std::string(kTests[token].name) + " second method";
    for (size_t m = 0; m < MethodCount(layout.kind); ++m) {
      const Comparison comparison = Compare(test, m, reference, "sentence", ItemForm::kAny);
      RowCounts counts;
      Finding finding;
      finding.test = comparison.test;
      finding.method = comparison.method;
      finding.reference = reference;
      // Without a reference there is no verdict, so each method is reported ambiguous, not
      // differing.
      if (!token_cut_[token]) {
        finding.kind = FindingKind::kAmbiguous;
        finding.note = "test " + std::string(kTests[token].name) + " could not be cut";
        counts.ambiguous = 1;
        sink_(finding);
      } else if (cut.not_loaded) {
        // Nothing to compare is agreement only if the reference is empty too.
        if (token_references_[token].units() > 0) {
          // finding.kind still has its default, kDiffers. With an empty reference nothing is
          // reported and the row's counts stay zero.
          finding.note = "the test wrote only its header: it could not load its saved file";
          counts.differing = 1;
          sink_(finding);
        }
      } else {
        const VectorLines lines = CutVectorLines(
            cut.regions[m], VectorLinesPerSentence(layout.vector), VectorTerminator(layout.vector));
        counts = CompareVector(comparison, layout.vector, lines, token_references_[token], sink_);
      }
      AddRow(comparison, counts);
    }
  }

  const LogCut& cut_;
  CheckSummary summary_;
  FindingSink sink_;
  // Indexed by test number, as is token_cut_; only a token test that was cut fills its slot.
  std::array<MethodItems, kTests.size()> token_references_;
  std::array<bool, kTests.size()> token_cut_{};
};

}  // namespace

CheckSummary CheckLog(std::string_view log, const FindingSink& sink) {
  // Declared out here because log may point into it after WithLineFeeds, and both the cut and the
  // Checker work from log.
  std::string with_line_feeds;
  log = WithLineFeeds(log, &with_line_feeds);
  const LogCut cut = CutLog(log);
  // A log that cannot be cut ends here, with the reason in the summary and no call to the sink.
  if (!cut.error.empty()) {
    CheckSummary summary;
    summary.verdict = Verdict::kUnreadable;
    summary.error = cut.error;
    return summary;
  }
  return Checker(cut, sink).Run();
}

}  // namespace logcheck
