// The library calls of a run whose status says they failed: counted, with
// the first one kept by name, for the line the run ends with.
//
// Checked are the calls that build, save or clear the document, the passes
// and main2. Not checked are the Count and Get calls, whose 0 or null means
// "nothing here", GetWSD and GetParse, whose non-zero means "no value for this
// word", and the array fills inside the sentence vector adapters.
#ifndef QUORL_DRIVER_CALL_FAILURES_H_
#define QUORL_DRIVER_CALL_FAILURES_H_

#include <string>

struct CallFailures {
  long count = 0;
  std::string first_call;  // "SaveDOM(test_osken.xml)", "OSKEN"
  std::string first_step;  // the step it was made in: "TestOsken"
  int first_status = 0;
};

// Notes what a checked call returned and returns it unchanged. `call` is the
// function's name, `path` the file it was given or null.
int Checked(const char* call, const char* path, int status);

// Names the step now running; the first failure is reported with it.
void SetCurrentStep(const char* step);

// The failures so far, and a fresh start (for tests that run several times).
const CallFailures& RunCallFailures();
void ClearCallFailures();

// The line a run ends with, without its newline: how many calls failed and
// the first one, and whether the log was cut. Empty when there is neither.
std::string FailureSummary(const CallFailures& failures, bool log_whole);

#endif  // QUORL_DRIVER_CALL_FAILURES_H_
