#include "tools/logcheck/paragraph_check.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "tools/logcheck/log_layout.h"

namespace logcheck {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void AppendWithoutBlanks(std::string_view text, std::string* out) {
  for (char c : text) {
    if (!IsBlank(c)) out->push_back(c);
  }
}

// The number of a label at `at` ("\npara <digits>:", no leading zeros), or
// -1 when there is none there; *end is set past the colon.
long LabelAt(std::string_view region, size_t at, size_t* end) {
  if (region.compare(at, kParagraphLabel.size(), kParagraphLabel) != 0) return -1;
  size_t k = at + kParagraphLabel.size();
  const size_t digits = k;
  long number = 0;
  while (k < region.size() && region[k] >= '0' && region[k] <= '9' && k - digits < 9) {
    number = number * 10 + (region[k] - '0');
    ++k;
  }
  if (k == digits || k == region.size() || region[k] != ':') return -1;
  if (region[digits] == '0' && k - digits > 1) return -1;
  *end = k + 1;
  return number;
}

}  // namespace

ParagraphList CutParagraphs(std::string_view region) {
  ParagraphList list;
  // Where each accepted label begins and where it ends.
  std::vector<std::pair<size_t, size_t>> labels;
  for (size_t at = region.find(kParagraphLabel); at != std::string_view::npos;
       at = region.find(kParagraphLabel, at + 1)) {
    size_t end = 0;
    const long number = LabelAt(region, at, &end);
    if (number < 0) continue;
    const long next = static_cast<long>(labels.size());
    // A label is followed by its text's newline, the next label or the end.
    const bool followed_well = end == region.size() || region[end] == '\n';
    if (number == next && followed_well) {
      labels.emplace_back(at, end);
    } else if (number < next) {
      list.ambiguous = true;
    }
  }
  for (size_t k = 0; k < labels.size(); ++k) {
    const size_t begin = labels[k].second;
    const size_t end = k + 1 < labels.size() ? labels[k + 1].first : region.size();
    // The text follows its own newline; a label standing alone had a null text.
    list.texts.push_back(begin < end ? region.substr(begin + 1, end - begin - 1)
                                     : std::string_view());
  }
  return list;
}

RowCounts CheckParagraphs(const Comparison& comparison, const ParagraphList& paragraphs,
                          const MethodItems& sentences, const FindingSink& sink) {
  RowCounts counts;
  counts.items = paragraphs.texts.size();
  Finding base;
  base.test = comparison.test;
  base.method = comparison.method;
  base.reference = comparison.reference;
  if (paragraphs.ambiguous) {
    Finding finding = base;
    finding.kind = FindingKind::kAmbiguous;
    finding.note = "a text holds a paragraph label, so the paragraphs cannot be told apart";
    ++counts.ambiguous;
    sink(finding);
    return counts;
  }
  // The sentences' text without blanks, and where each sentence starts in it.
  std::string joined;
  std::vector<size_t> starts;
  for (std::string_view sentence : sentences.items) {
    starts.push_back(joined.size());
    AppendWithoutBlanks(sentence, &joined);
  }
  auto sentence_at = [&](size_t at) {
    const auto it = std::upper_bound(starts.begin(), starts.end(), at);
    return it == starts.begin() ? 0L : static_cast<long>(it - starts.begin() - 1);
  };
  size_t at = 0;
  std::string paragraph;
  std::string next_paragraph;
  for (size_t p = 0; p < paragraphs.texts.size(); ++p) {
    paragraph.clear();
    AppendWithoutBlanks(paragraphs.texts[p], &paragraph);
    if (joined.compare(at, paragraph.size(), paragraph) == 0) {
      at += paragraph.size();
      ++counts.agreeing;
      continue;
    }
    // Paragraphs end where sentences do: the counterpart of this paragraph
    // runs to the first sentence start, within a few, where the next
    // paragraph's text begins; to the end for the last paragraph; else over
    // as much text as this paragraph holds.
    size_t resume = std::min(joined.size(), at + paragraph.size());
    if (p + 1 == paragraphs.texts.size()) {
      resume = joined.size();
    } else {
      next_paragraph.clear();
      AppendWithoutBlanks(paragraphs.texts[p + 1], &next_paragraph);
      auto start = std::lower_bound(starts.begin(), starts.end(), at);
      for (int tries = 0; start != starts.end() && tries < 64; ++start, ++tries) {
        if (!next_paragraph.empty() &&
            joined.compare(*start, next_paragraph.size(), next_paragraph) == 0) {
          resume = *start;
          break;
        }
      }
    }
    Finding finding = base;
    finding.unit = "paragraph";
    finding.unit_number = static_cast<long>(p);
    finding.item = paragraph;
    if (resume > at) finding.reference_item = joined.substr(at, resume - at);
    finding.note = "blanks and line ends dropped; from sentence " + std::to_string(sentence_at(at));
    ++counts.differing;
    sink(finding);
    at = std::max(at, resume);
  }
  if (at < joined.size()) {
    Finding finding = base;
    finding.unit = "sentence";
    finding.unit_number = sentence_at(at);
    finding.reference_item = joined.substr(at);
    finding.note = "blanks and line ends dropped; the sentences hold text that no paragraph has";
    ++counts.differing;
    sink(finding);
  }
  return counts;
}

}  // namespace logcheck
