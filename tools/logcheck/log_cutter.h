// Cuts a test_log.txt into its ten tests and each test into its methods, by
// the driver's header and title literals, and rejects what is not such a log.
#ifndef QUORL_TOOLS_LOGCHECK_LOG_CUTTER_H_
#define QUORL_TOOLS_LOGCHECK_LOG_CUTTER_H_

#include <array>
#include <string>
#include <string_view>

#include "tools/logcheck/log_layout.h"

namespace logcheck {

struct TestCut {
  // Everything after the test's header, up to the next header or the end.
  std::string_view body;
  // What follows each title, up to the next title or the end of the test.
  std::array<std::string_view, 3> regions;
  // Non-empty when a title occurs more than once in the test: a text holds
  // it, so the test cannot be cut and is not compared.
  std::string ambiguity;
  // A vector test that wrote only its header (it could not load its file).
  bool not_loaded = false;
};

struct LogCut {
  std::array<TestCut, kTests.size()> tests;
  // Non-empty when the log is not a whole log of the driver: why, in a phrase.
  std::string error;
};

// Cuts `log`; the regions point into it. Linear in its size.
LogCut CutLog(std::string_view log);

// A log that begins with "\r\n" line ends (written in text mode where lines
// end so) with each "\r\n" taken as "\n", held in *storage; any other log
// as it is.
std::string_view WithLineFeeds(std::string_view log, std::string* storage);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_LOG_CUTTER_H_
