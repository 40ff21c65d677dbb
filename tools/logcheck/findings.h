// What the checker reports: a disagreement or an ambiguity, one at a time,
// and the counts of each method row of the summary.
#ifndef QUORL_TOOLS_LOGCHECK_FINDINGS_H_
#define QUORL_TOOLS_LOGCHECK_FINDINGS_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace logcheck {

enum class FindingKind {
  kDiffers,    // the method and its reference give different items
  kAmbiguous,  // a text holds a separator of the log: no verdict for this unit
};

struct Finding {
  FindingKind kind = FindingKind::kDiffers;
  std::string test;       // "OSKEN vec"
  std::string method;     // "first method", "paragraphs"
  std::string reference;  // what it is compared with: "second method"
  std::string unit;       // "sentence", "predicate" or "paragraph"; empty: the whole method
  long unit_number = -1;  // 0-based, as the driver counts; the reference's where it has the unit
  long item_number = -1;  // 0-based within the unit; -1 for a whole unit
  std::optional<std::string> item;            // the method's item; none: it has none here
  std::optional<std::string> reference_item;  // the reference's item; none: it has none here
  std::string note;       // why ambiguous, or a caution on how items were cut
};

using FindingSink = std::function<void(const Finding&)>;

// One row of the summary: a method of a test against its reference.
struct RowCounts {
  size_t items = 0;      // items the method wrote
  size_t agreeing = 0;   // of them, those equal to the reference's
  size_t differing = 0;  // disagreements reported (an item changed, extra or missing)
  size_t ambiguous = 0;  // units reported ambiguous and so not compared
};

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_FINDINGS_H_
