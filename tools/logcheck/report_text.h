// The checker's report as text: a line per finding, then the summary table
// and the verdict.
#ifndef QUORL_TOOLS_LOGCHECK_REPORT_TEXT_H_
#define QUORL_TOOLS_LOGCHECK_REPORT_TEXT_H_

#include <string>
#include <string_view>

#include "tools/logcheck/findings.h"
#include "tools/logcheck/log_check.h"

namespace logcheck {

// A text between double quotes, with '"', '\\' and control bytes escaped
// (\n, \t, \r, \xNN) and bytes from 0x80 up kept as they are, so GBK and
// UTF-8 texts read as in the log. Texts over 200 bytes are cut short.
std::string QuoteText(std::string_view text);

// One line, no newline:
//   differs: OSKEN, third method, sentence 3, item 5: "A/n"; second method: "A/v"
//   ambiguous: NER vec, first method, sentence 4: ...; NER second method: ... (why)
// "none" stands for an item a side does not have.
std::string FormatFinding(const Finding& finding);

// The summary table, a header line and a line per row, each ending in '\n',
// then the verdict line: "all methods agree", "N disagreements" or "nothing
// to compare" (with "beyond the sentences" when sentence splitting alone
// compared items), then "; N ambiguous, not compared" and "; nothing to
// compare in <tests>" when they apply.
std::string FormatSummary(const CheckSummary& summary);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_REPORT_TEXT_H_
