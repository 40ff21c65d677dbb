// quorl_logcheck's command line, apart from main so tests can run it.
#ifndef QUORL_TOOLS_LOGCHECK_LOGCHECK_CLI_H_
#define QUORL_TOOLS_LOGCHECK_LOGCHECK_CLI_H_

#include <ostream>
#include <string>
#include <vector>

namespace logcheck {

// Runs the tool on `args` (the arguments after the program name): at most
// one, the log's path, "test_log.txt" in the working folder by default; or
// "--compare" and two logs' paths, which compares them (see log_compare.h).
// Findings, the summary and the verdict go to `out`, a log that cannot be
// read or is not a log of the driver, or a bad command line, to `err`.
// Returns the exit status, the Verdict: 0 items compared and all agree, 1
// something differs, 2 unreadable or a bad command line, 3 nothing to compare.
// With --compare: 0 the same, 1 something differs, 2 as before.
int RunLogcheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Reads a whole file; false with *error set when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_LOGCHECK_CLI_H_
