/*
 * Thirteen faults read as twelve lines, then "... 13 faults in all".
 */
#include "tests/support/problems.h"

namespace quorl::testing {

std::string Problems::str() const {
  if (count_ <= kShown) return out_.str();
  return out_.str() + "... " + std::to_string(count_) + " faults in all\n";
}

}  // namespace quorl::testing
