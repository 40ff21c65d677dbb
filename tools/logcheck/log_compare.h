// Compares two logs of the same input written by two builds of the library:
// test by test, each method's items in the order the driver wrote them.
#ifndef QUORL_TOOLS_LOGCHECK_LOG_COMPARE_H_
#define QUORL_TOOLS_LOGCHECK_LOG_COMPARE_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tools/logcheck/log_layout.h"

namespace logcheck {

// One test of the two logs: the same, or where they first differ.
struct TestDifference {
  std::string test;  // "OSKEN vec"
  bool same = true;
  size_t items = 0;  // when the same: the items of each log's test
  bool cut = true;   // false: a text holds a title, so the test was compared as lines
  // Where they first differ: the method, the unit ("sentence", "paragraph",
  // "predicate", "line"; empty for a method without units) and its number,
  // and the item within it (-1 for a unit that is one item), all from 0.
  // A difference found by lines names the "log line", counted from 1 in the
  // first log as an editor does, and that of the second log.
  std::string method;
  std::string unit;
  long unit_number = -1;
  long second_log_line = -1;
  std::string line;  // a vector test's line of the sentence: "tags", "explanations"
  long item_number = -1;
  std::optional<std::string> first;   // the first log's item there; none: it has none
  std::optional<std::string> second;  // the second log's
  std::string note;
};

struct LogDifferences {
  std::array<TestDifference, kTests.size()> tests;
  size_t differing = 0;  // tests that differ
  // Non-empty when a log is not a whole log of the driver: why, in a phrase,
  // and which (1 or 2).
  std::string error;
  int unreadable_log = 0;
};

// Cuts both logs as the checker does (a log of "\r\n" line ends included)
// and compares their items. Linear in the sizes of the logs.
LogDifferences CompareLogs(std::string_view first, std::string_view second);

// One line per test, "OSKEN: same (20 items)" or "OSKEN: differs at third
// method, sentence 1, item 2: first log "A/a", second log "A/d"", then the
// verdict: "verdict: the logs are the same" or "verdict: N of 10 tests differ".
std::string FormatDifferences(const LogDifferences& differences);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_LOG_COMPARE_H_
