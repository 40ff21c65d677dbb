// Fixture logs, edits that plant a change in one test and method of a log,
// and a short key per finding, so that tables can list what they expect.
#ifndef QUORL_TESTS_LOGCHECK_LOG_TEST_SUPPORT_H_
#define QUORL_TESTS_LOGCHECK_LOG_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.h"
#include "tools/logcheck/findings.h"
#include "tools/logcheck/log_check.h"
#include "tools/logcheck/logcheck_cli.h"
#include "tools/logcheck/method_compare.h"

namespace log_test {

inline std::string FixturePath(const std::string& name) {
  return std::string(QUORL_FIXTURE_DIR) + "/logcheck/" + name;
}

inline std::string ReadFixture(const std::string& name) {
  return quorl::testing::ReadFile(FixturePath(name));
}

inline std::string Header(std::string_view test) {
  return "\n\n------------\ntest " + std::string(test) + "\n";
}

// Replaces the first `old` after the header of `test` and then after
// `anchor` (a method title, say), within that test.
inline std::string Plant(std::string log, std::string_view test, std::string_view anchor,
                         std::string_view old, std::string_view replacement) {
  const size_t header = log.find(Header(test));
  const size_t next = log.find("\n\n------------\ntest ", header + 1);
  const size_t after = header == std::string::npos ? header : log.find(anchor, header);
  const size_t at = after == std::string::npos ? after : log.find(old, after);
  if (at == std::string::npos || at >= next) {
    ADD_FAILURE() << "cannot plant in " << test << " after " << anchor << ": " << old;
    return log;
  }
  return log.replace(at, old.size(), replacement);
}

// The bytes of one test, from its header to the next one.
inline std::string Section(const std::string& log, std::string_view test) {
  const size_t header = log.find(Header(test));
  const size_t next = log.find("\n\n------------\ntest ", header + 1);
  return log.substr(header, next == std::string::npos ? next : next - header);
}

inline std::string Key(const logcheck::Finding& finding) {
  std::string key = finding.kind == logcheck::FindingKind::kDiffers ? "differs " : "ambiguous ";
  key += finding.test + "/" + finding.method;
  if (!finding.unit.empty() && finding.unit_number >= 0) {
    key += "/" + finding.unit + " " + std::to_string(finding.unit_number);
    if (finding.item_number >= 0) key += "/item " + std::to_string(finding.item_number);
  }
  if (finding.note == logcheck::kUncertainCut) key += " (cut uncertain)";
  return key;
}

struct Outcome {
  logcheck::CheckSummary summary;
  std::vector<logcheck::Finding> findings;
  std::vector<std::string> keys;
};

inline Outcome Check(std::string_view log) {
  Outcome outcome;
  outcome.summary = logcheck::CheckLog(log, [&outcome](const logcheck::Finding& finding) {
    outcome.findings.push_back(finding);
    outcome.keys.push_back(Key(finding));
  });
  return outcome;
}

// A run of quorl_logcheck's command line and what it must give.
struct CliRow {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* out;  // a part of standard output; "" for none at all
  const char* err;  // a part of standard error; "" for none at all
};

// Runs each row's command line in the current folder.
inline void ExpectCliRows(const std::vector<CliRow>& rows) {
  for (const CliRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(logcheck::RunLogcheck(row.args, out, err), row.status);
    if (*row.out == '\0') {
      EXPECT_EQ(out.str(), "");
    } else {
      EXPECT_NE(out.str().find(row.out), std::string::npos) << out.str();
    }
    if (*row.err == '\0') {
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_NE(err.str().find(row.err), std::string::npos) << err.str();
    }
  }
}

}  // namespace log_test

#endif  // QUORL_TESTS_LOGCHECK_LOG_TEST_SUPPORT_H_
