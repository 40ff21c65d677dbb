// The whole check of one test_log.txt: cut it, compare every method with
// its reference, and sum up per test and method.
#ifndef QUORL_TOOLS_LOGCHECK_LOG_CHECK_H_
#define QUORL_TOOLS_LOGCHECK_LOG_CHECK_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/logcheck/findings.h"

namespace logcheck {

// Also the tool's exit status.
enum class Verdict {
  kAgree = 0,             // items were compared and none disagreed (ambiguous units may have been reported)
  kDiffers = 1,           // at least one disagreement
  kUnreadable = 2,        // not a whole log of the driver
  kNothingToCompare = 3,  // no disagreement, and no item of a word-level test was compared
};

struct MethodRow {
  std::string test;
  std::string method;
  std::string reference;  // empty: this method is the test's reference
  RowCounts counts;       // only items is set for a reference
};

struct CheckSummary {
  Verdict verdict = Verdict::kAgree;
  std::string error;  // for kUnreadable: why, in a phrase
  std::vector<MethodRow> rows;
  size_t differing = 0;
  size_t ambiguous = 0;
  // The tests in which no item was compared (none agreed, none differed), in log order.
  std::vector<std::string> not_compared;
};

// Checks a log held in memory. Every finding goes to `sink` as it is found,
// test by test in log order; none does when the log is unreadable, since
// that is decided first. In each test the second method is the reference:
// it read the saved file, as the vector tests did, and a vector test is
// compared with the second method of its token test. A log that begins with
// "\r\n" line ends (written in text mode where lines end so) is read with
// each "\r\n" taken as "\n". Linear in the size of the log.
//
// Sentence splitting needs no data, so a run in which nothing was analysed
// still lists its sentences: only the items of the other nine tests decide
// between kAgree and kNothingToCompare.
CheckSummary CheckLog(std::string_view log, const FindingSink& sink);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_LOG_CHECK_H_
