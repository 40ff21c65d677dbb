/*
 * Turns a command line into one of two jobs, checking a single log or comparing two, and the
 * outcome into an exit status. RunLogcheck wraps Run so that a standard exception becomes a
 * message and a status; Run tells the forms of the command line apart and hands a comparison to
 * Compare. Both jobs load whole files into strings through ReadWholeFile before any analysis
 * starts. Reports go to the output stream, while usage errors and unreadable input go to the error
 * stream and share one status.
 */
#include "tools/logcheck/logcheck_cli.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tools/logcheck/log_check.h"
#include "tools/logcheck/log_compare.h"
#include "tools/logcheck/report_text.h"

namespace logcheck {

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  // With an error code, a path that cannot be examined yields false instead of throwing, and the
  // open below then reports the reason. Folders are refused first because some platforms let a
  // stream open one and fail only at the read.
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    *error = "it is a folder";
    return false;
  }
  // Binary mode keeps every byte as stored; text mode on Windows would change line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    *error = std::strerror(errno);
    return false;
  }
  bytes->clear();
  std::string chunk(1 << 16, '\0');
  // A short final read sets the fail state yet still delivers bytes, so gcount decides whether to
  // go on. A file of 70000 bytes gives 65536, then a failed read with 4464 that are still
  // appended, then 0, which ends the loop.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    bytes->append(chunk.data(), static_cast<size_t>(in.gcount()));
  }
  // The end of the file also leaves the stream failed, so only bad() tells a real read error from
  // a normal finish.
  if (in.bad()) {
    *error = "a read failed";
    return false;
  }
  return true;
}

namespace {

constexpr char kUsage[] =
    "usage: quorl_logcheck [test_log.txt]\n"
    "       quorl_logcheck --compare FIRST_LOG SECOND_LOG\n"
    "Checks that the methods of a test_quorl_dll log agree. Exit status: 0 items were\n"
    "compared and all agree, 1 something differs, 2 the log is unreadable or not a log\n"
    "of test_quorl_dll, 3 nothing to compare: no word-level test has an item (an empty\n"
    "text, or a run whose passes all failed).\n"
    "With --compare, compares two logs of the same input made by two builds: for each\n"
    "test \"same (N items)\" or where they first differ. Exit status: 0 the same,\n"
    "1 something differs, 2 a file is unreadable or not a log of test_quorl_dll.\n";

constexpr int kUnreadable = static_cast<int>(Verdict::kUnreadable);

int Compare(const std::string& first, const std::string& second, std::ostream& out,
            std::ostream& err) {
  const std::string paths[2] = {first, second};
  std::string logs[2];
  for (int k = 0; k < 2; ++k) {
    std::string error;
    if (!ReadWholeFile(paths[k], &logs[k], &error)) {
      err << "quorl_logcheck: cannot read " << paths[k] << ": " << error << "\n";
      return kUnreadable;
    }
  }
  const LogDifferences differences = CompareLogs(logs[0], logs[1]);
  if (!differences.error.empty()) {
    // unreadable_log counts from 1, so 2 names paths[1].
    err << "quorl_logcheck: " << paths[differences.unreadable_log - 1]
        << " is not a whole log of test_quorl_dll: " << differences.error << "\n";
    return kUnreadable;
  }
  out << FormatDifferences(differences);
  return differences.differing == 0 ? 0 : 1;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    out << kUsage;
    return 0;
  }
  // Tested before the general argument count, which would reject the two paths; a lone "--compare"
  // also lands here and gets the usage text instead of being opened as a log.
  if (!args.empty() && args[0] == "--compare") {
    if (args.size() != 3 || args[1].empty() || args[2].empty()) {
      err << kUsage;
      return kUnreadable;
    }
    return Compare(args[1], args[2], out, err);
  }
  // An empty argument is an error and does not select the default path.
  if (args.size() > 1 || (args.size() == 1 && args[0].empty())) {
    err << kUsage;
    return kUnreadable;
  }
  const std::string path = args.empty() ? "test_log.txt" : args[0];
  std::string log;
  std::string error;
  if (!ReadWholeFile(path, &log, &error)) {
    err << "quorl_logcheck: cannot read " << path << ": " << error << "\n";
    return static_cast<int>(Verdict::kUnreadable);
  }
  // The sink prints each finding as CheckLog hands it over, so findings come before the summary.
  const CheckSummary summary =
      CheckLog(log, [&out](const Finding& finding) { out << FormatFinding(finding) << "\n"; });
  if (summary.verdict == Verdict::kUnreadable) {
    err << "quorl_logcheck: " << path << " is not a whole log of test_quorl_dll: " << summary.error
        << "\n";
    return static_cast<int>(Verdict::kUnreadable);
  }
  out << FormatSummary(summary);
  // The enum's numeric values are the exit statuses in the usage text, so renumbering Verdict
  // changes what callers of the tool see.
  return static_cast<int>(summary.verdict);
}

}  // namespace

int RunLogcheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Whatever goes wrong (memory for a huge log, say) ends in a message and
  // status 2, never an abort.
  try {
    return Run(args, out, err);
  } catch (const std::exception& failure) {
    err << "quorl_logcheck: " << failure.what() << "\n";
    return static_cast<int>(Verdict::kUnreadable);
  }
}

}  // namespace logcheck
