/*
 * Renders findings and the summary as plain text, building strings and leaving the writing to the
 * caller. FormatFinding puts both sides of a difference through QuoteText, so control bytes in a
 * log cannot break the one-line form. FormatSummary lays out its rows with Padded and Count, then
 * builds a verdict line from the summary's counts and its list of tests that compared nothing.
 */
#include "tools/logcheck/report_text.h"

#include <cstdio>
#include <optional>

#include "tools/logcheck/log_layout.h"

namespace logcheck {
namespace {

constexpr size_t kShownBytes = 200;

// The bare word none marks a missing item; an empty item shows as "" and an item spelling none
// appears in quotes.
std::string Item(const std::optional<std::string>& item) {
  return item ? QuoteText(*item) : "none";
}

// The width is a minimum: longer text is kept whole and shifts the columns after it. With right
// set, "42" at width 5 gets three blanks in front.
std::string Padded(std::string text, size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

std::string Count(size_t value, bool shown) { return shown ? std::to_string(value) : "-"; }

}  // namespace

std::string QuoteText(std::string_view text) {
  std::string quoted = "\"";
  // The limit counts bytes of the input, so escapes can make the quoted text longer than 200
  // characters.
  const size_t shown = text.size() > kShownBytes ? kShownBytes : text.size();
  for (size_t k = 0; k < shown; ++k) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
    // bytes below.
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      // Room for a backslash, x, two hex digits and the closing null: byte 0x1B becomes \x1B.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      quoted += escape;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  quoted += '"';
  // Placed after the closing quote so it cannot be taken for content; a text of 250 bytes ends in
  // ... (250 bytes).
  if (shown < text.size()) quoted += "... (" + std::to_string(text.size()) + " bytes)";
  return quoted;
}

std::string FormatFinding(const Finding& finding) {
  std::string line = finding.kind == FindingKind::kDiffers ? "differs: " : "ambiguous: ";
  line += finding.test;
  if (!finding.method.empty()) line += ", " + finding.method;
  // A negative number means the finding names no such place, and an item number is shown only
  // along with its unit.
  if (!finding.unit.empty() && finding.unit_number >= 0) {
    line += ", " + finding.unit + " " + std::to_string(finding.unit_number);
    if (finding.item_number >= 0) line += ", item " + std::to_string(finding.item_number);
  }
  line += ":";
  // One side is enough to print both, the absent one as none, with the note in parentheses. With
  // neither side, the note is the whole message.
  if (finding.item || finding.reference_item) {
    line += " " + Item(finding.item) + "; " + finding.reference + ": " +
            Item(finding.reference_item);
    if (!finding.note.empty()) line += " (" + finding.note + ")";
  } else {
    line += " " + finding.note;
  }
  return line;
}

std::string FormatSummary(const CheckSummary& summary) {
  // These widths must match those in the row loop below, or the headings drift from their columns.
  std::string text = Padded("test", 15, false) + Padded("method", 15, false) +
                     Padded("items", 9, true) + Padded("agreeing", 10, true) +
                     Padded("differing", 11, true) + Padded("ambiguous", 11, true) +
                     "  compared with\n";
  for (const MethodRow& row : summary.rows) {
    // A row without a reference is itself what others are compared with, so its result columns
    // show dashes rather than zeros that would read as a result.
    const bool compared = !row.reference.empty();
    text += Padded(row.test, 15, false) + Padded(row.method, 15, false) +
            Padded(std::to_string(row.counts.items), 9, true) +
            Padded(Count(row.counts.agreeing, compared), 10, true) +
            Padded(Count(row.counts.differing, compared), 11, true) +
            Padded(Count(row.counts.ambiguous, compared), 11, true) + "  " +
            (compared ? row.reference : "(reference)") + "\n";
  }
  if (summary.verdict == Verdict::kNothingToCompare) {
    // Only the front of the list is examined, so the choice of wording relies on the first test of
    // kTests, when listed, standing first.
    const bool sentences = summary.not_compared.empty() ||
                           summary.not_compared.front() != kTests.front().name;
    text += sentences ? "verdict: nothing to compare beyond the sentences"
                      : "verdict: nothing to compare";
  } else if (summary.differing == 0) {
    // Ambiguous items do not change this wording; they are added after it, as in "all methods
    // agree; 2 ambiguous, not compared".
    text += "verdict: all methods agree";
  } else {
    text += "verdict: " + std::to_string(summary.differing) +
            (summary.differing == 1 ? " disagreement" : " disagreements");
  }
  if (summary.ambiguous > 0) {
    text += "; " + std::to_string(summary.ambiguous) + " ambiguous, not compared";
  }
  // Said of a green or red verdict too: a test that compared nothing
  // checked nothing, whatever the others found.
  if (summary.verdict != Verdict::kNothingToCompare && !summary.not_compared.empty()) {
    text += "; nothing to compare in ";
    for (size_t k = 0; k < summary.not_compared.size(); ++k) {
      text += (k == 0 ? "" : ", ") + summary.not_compared[k];
    }
  }
  return text + "\n";
}

}  // namespace logcheck
