// Linked into every fuzz target: a fault ends the run, so that libFuzzer
// records the input as a crash.
#include <cstdio>
#include <cstdlib>

#include "tests/support/support_failure.h"

namespace quorl::testing {

void SupportFailure(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace quorl::testing
