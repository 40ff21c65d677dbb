#include "tools/logcheck/logcheck_cli.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tools/logcheck/log_check.h"
#include "tools/logcheck/report_text.h"

namespace logcheck {

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    *error = "it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    *error = std::strerror(errno);
    return false;
  }
  bytes->clear();
  std::string chunk(1 << 16, '\0');
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    bytes->append(chunk.data(), static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) {
    *error = "a read failed";
    return false;
  }
  return true;
}

namespace {

constexpr char kUsage[] =
    "usage: quorl_logcheck [test_log.txt]\n"
    "Checks that the methods of a test_quorl_dll log agree. Exit status: 0 items were\n"
    "compared and all agree, 1 something differs, 2 the log is unreadable or not a log\n"
    "of test_quorl_dll, 3 nothing to compare: no word-level test has an item (an empty\n"
    "text, or a run whose passes all failed).\n";

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    out << kUsage;
    return 0;
  }
  if (args.size() > 1 || (args.size() == 1 && args[0].empty())) {
    err << kUsage;
    return static_cast<int>(Verdict::kUnreadable);
  }
  const std::string path = args.empty() ? "test_log.txt" : args[0];
  std::string log;
  std::string error;
  if (!ReadWholeFile(path, &log, &error)) {
    err << "quorl_logcheck: cannot read " << path << ": " << error << "\n";
    return static_cast<int>(Verdict::kUnreadable);
  }
  const CheckSummary summary =
      CheckLog(log, [&out](const Finding& finding) { out << FormatFinding(finding) << "\n"; });
  if (summary.verdict == Verdict::kUnreadable) {
    err << "quorl_logcheck: " << path << " is not a whole log of test_quorl_dll: " << summary.error
        << "\n";
    return static_cast<int>(Verdict::kUnreadable);
  }
  out << FormatSummary(summary);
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
