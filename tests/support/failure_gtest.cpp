// Linked into every test executable: a fault of the support code fails the
// test that met it, which goes on.
#include <gtest/gtest.h>

#include "tests/support/support_failure.h"

namespace quorl::testing {

void SupportFailure(std::string_view message) { ADD_FAILURE() << message; }

}  // namespace quorl::testing
