/*
 * Keeps one process-wide tally of failed calls. Checked fills it, labelling the first failure with
 * the step SetCurrentStep last stored, and later failures only raise the count. FailureSummary
 * builds its line from the record it is handed.
 */
#include "driver/call_failures.h"

namespace {

struct Tally {
  CallFailures failures;
  // Only the pointer is kept, so the name must outlive its step.
  const char* step = "";
};

Tally& tally() {
  static Tally instance;
  return instance;
}

}  // namespace

int Checked(const char* call, const char* path, int status) {
  if (status == 0) return status;
  CallFailures& failures = tally().failures;
  if (failures.count++ == 0) {
    failures.first_call = call;
    if (path != nullptr) failures.first_call += std::string("(") + path + ")";
    failures.first_step = tally().step;
    failures.first_status = status;
  }
  return status;
}

void SetCurrentStep(const char* step) { tally().step = step; }

const CallFailures& RunCallFailures() { return tally().failures; }

// Resets the step name to empty too, so call SetCurrentStep again before the next checked call.
void ClearCallFailures() { tally() = Tally(); }

std::string FailureSummary(const CallFailures& failures, bool log_whole) {
  std::string line;
  if (failures.count > 0) {
    const std::string first = failures.first_call + " in " + failures.first_step + " returned " +
                              std::to_string(failures.first_status);
    line = failures.count == 1
               ? "1 library call failed: " + first
               : std::to_string(failures.count) + " library calls failed, the first: " + first;
  }
  if (!log_whole) line += std::string(line.empty() ? "" : "; ") + "test_log.txt was not written whole";
  return line.empty() ? line : "test_quorl_dll: " + line;
}
