/*
 * Turns the text of a log into views of its tests and their methods, or into a phrase saying why
 * it cannot. The headers are found and checked over the whole log first, because the cutting takes
 * the k-th header to be that of test k. Each body is then cut at its titles and the regions'
 * shapes are checked. The first error ends the work, while an ambiguity concerns its own test
 * alone. Literals are matched with bare "\n", so a caller converts "\r\n" line ends before the
 * cut.
 */
#include "tools/logcheck/log_cutter.h"

#include <cstddef>
#include <vector>

namespace logcheck {
namespace {

struct HeaderAt {
  size_t test;
  size_t begin;  // where the rule starts
  size_t end;    // just after the header's newline
};

// The search resumes one byte after each hit, so overlapping occurrences count too.
size_t CountOccurrences(std::string_view text, std::string_view literal) {
  size_t count = 0;
  for (size_t at = text.find(literal); at != std::string_view::npos;
       at = text.find(literal, at + 1)) {
    ++count;
  }
  return count;
}

// Writes a newline as a backslash and an n, so that a title quoted in an error stays on one line.
std::string Quoted(std::string_view literal) {
  std::string quoted = "\"";
  for (char c : literal) {
    if (c == '\n') {
      quoted += "\\n";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string TestName(size_t test) { return "test " + std::string(kTests[test].name); }

// Every header the log holds, in log order. A rule followed by a name that
// is not one of the ten is taken as part of a text.
std::vector<HeaderAt> FindHeaders(std::string_view log) {
  std::vector<HeaderAt> headers;
  for (size_t at = log.find(kHeaderStart); at != std::string_view::npos;
       at = log.find(kHeaderStart, at + 1)) {
    const size_t name_begin = at + kHeaderStart.size();
    for (size_t test = 0; test < kTests.size(); ++test) {
      const std::string_view name = kTests[test].name;
      // The newline after the name tells "OSKEN" from "OSKEN vec". Its position is used only once
      // the name has matched, so it is at most log.size() and compare cannot throw.
      if (log.compare(name_begin, name.size(), name) == 0 &&
          log.compare(name_begin + name.size(), 1, "\n") == 0) {
        headers.push_back({test, at, name_begin + name.size() + 1});
        break;
      }
    }
  }
  return headers;
}

// The ten headers, each once, in the driver's order, the first at the very
// start of the log; otherwise why not.
std::string CheckHeaders(std::string_view log, const std::vector<HeaderAt>& headers) {
  if (log.empty()) return "the log is empty";
  if (headers.empty() || headers.front().begin != 0 || headers.front().test != 0) {
    return "it does not begin with the header of " + TestName(0);
  }
  std::array<size_t, kTests.size()> seen{};
  for (const HeaderAt& header : headers) ++seen[header.test];
  for (size_t test = 0; test < kTests.size(); ++test) {
    if (seen[test] > 1) {
      return "the header of " + TestName(test) + " appears " + std::to_string(seen[test]) +
             " times (a text may hold it), so the log cannot be cut into its tests";
    }
  }
  for (size_t test = 0; test < kTests.size(); ++test) {
    if (seen[test] == 0) {
      return "the header of " + TestName(test) + " is missing (the log may be truncated)";
    }
  }
  // Each test has been seen exactly once by now, so ascending order means headers[k].test == k.
  // CutLog relies on this when it indexes the list by test.
  for (size_t k = 1; k < headers.size(); ++k) {
    if (headers[k].test < headers[k - 1].test) {
      return "the headers are out of order: " + TestName(headers[k].test) + " comes after " +
             TestName(headers[k - 1].test);
    }
  }
  return "";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The shape each region must have: every line the driver writes in it is
// begun (or ended) by a newline of its own.
std::string CheckRegionShapes(size_t test, const TestCut& cut) {
  const TestLayout& layout = kTests[test];
  for (size_t m = 0; m < MethodCount(layout.kind); ++m) {
    const std::string_view region = cut.regions[m];
    // An empty region passes for every kind, and skipping it here keeps front() and back() below
    // off an empty view.
    if (region.empty()) continue;
    bool good = true;
    switch (layout.kind) {
      case TestKind::kSplitSentence:
        good = m == 0 ? StartsWith(region, std::string(kParagraphLabel) + "0:")
                      : region.front() == '\n';
        break;
      case TestKind::kToken:
        good = m == 0 || region.back() == '\n';
        break;
      case TestKind::kRoles:
        good = region.front() == '\n';
        break;
      case TestKind::kVector:
        good = region.back() == '\n';
        break;
    }
    if (!good) {
      return TestName(test) + ", " + std::string(layout.methods[m]) +
             ": its text does not have the driver's line structure";
    }
  }
  return "";
}

// Cuts one test's body at its titles; an error when a title is missing or
// misplaced, an ambiguity when one occurs twice.
std::string CutTest(size_t test, std::string_view body, TestCut* cut) {
  const TestLayout& layout = kTests[test];
  // Only a vector test may lack its titles; an empty body of another kind is reported below as a
  // missing title.
  if (layout.kind == TestKind::kVector && body.empty()) {
    cut->not_loaded = true;
    return "";
  }
  const size_t methods = MethodCount(layout.kind);
  // Repeats are ruled out before any title is located, so each find below has one place to hit.
  // Returning no error leaves the regions empty and lets the remaining tests be cut.
  for (size_t m = 0; m < methods; ++m) {
    const size_t count = CountOccurrences(body, layout.titles[m]);
    if (count > 1) {
      cut->ambiguity = "the title " + Quoted(layout.titles[m]) + " occurs " +
                       std::to_string(count) + " times in the test: a text holds it";
      return "";
    }
  }
  std::array<size_t, 3> at{};
  for (size_t m = 0; m < methods; ++m) {
    at[m] = body.find(layout.titles[m]);
    // npos is the largest size_t, so a missing later title does not compare as misplaced and needs
    // its own test.
    const bool misplaced = m == 0 ? at[m] != 0 : at[m] < at[m - 1];
    if (at[m] == std::string_view::npos || misplaced) {
      return TestName(test) + ": the title " + Quoted(layout.titles[m]) +
             (at[m] == std::string_view::npos ? " is missing (the log may be truncated)"
                                              : " is out of place");
    }
  }
  for (size_t m = 0; m < methods; ++m) {
    const size_t begin = at[m] + layout.titles[m].size();
    const size_t end = m + 1 < methods ? at[m + 1] : body.size();
    // Neighbouring titles can share a newline: in "\nfirst method\nsecond method\n" the first ends
    // at 14 and the second begins at 13. Without this check end - begin would wrap round and the
    // region would run to the end of the body.
    if (begin > end) return TestName(test) + ": its titles overlap";
    cut->regions[m] = body.substr(begin, end - begin);
  }
  return CheckRegionShapes(test, *cut);
}

}  // namespace

std::string_view WithLineFeeds(std::string_view log, std::string* storage) {
  constexpr std::string_view kCrLfStart = "\r\n\r\n------------\r\ntest ";
  if (log.substr(0, kCrLfStart.size()) != kCrLfStart) return log;
  storage->clear();
  storage->reserve(log.size());
  for (size_t k = 0; k < log.size(); ++k) {
    // A '\r' not directly before '\n' is kept, so "\r\r\n" becomes "\r\n".
    if (log[k] == '\r' && k + 1 < log.size() && log[k + 1] == '\n') continue;
    storage->push_back(log[k]);
  }
  // The result points into *storage, which must stay alive and unchanged as long as any piece cut
  // from it is used.
  return *storage;
}

LogCut CutLog(std::string_view log) {
  LogCut cut;
  const std::vector<HeaderAt> headers = FindHeaders(log);
  cut.error = CheckHeaders(log, headers);
  if (!cut.error.empty()) return cut;
  for (size_t test = 0; test < kTests.size(); ++test) {
    const size_t begin = headers[test].end;
    const size_t end = test + 1 < headers.size() ? headers[test + 1].begin : log.size();
    // Set apart from the regions, so an ambiguous test still has its text for CompareTest to
    // compare as lines.
    cut.tests[test].body = log.substr(begin, end - begin);
    cut.error = CutTest(test, log.substr(begin, end - begin), &cut.tests[test]);
    if (!cut.error.empty()) return cut;
  }
  return cut;
}

}  // namespace logcheck
