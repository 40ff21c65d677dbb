/*
 * Works out which results to expect by setting flags for each pass asked for and for those it
 * builds on; flags are only ever set, so order and repeats do not matter.
 */
#include "tools/quorl/pass_set.h"

namespace quorl_cli {

PassSet PassesRun(const std::vector<quorl::Pass>& asked) {
  PassSet set;
  for (quorl::Pass pass : asked) {
    switch (pass) {
      case quorl::Pass::kSrl:
        set.roles = true;
        // Roles need the parse, so SRL alone sets roles, parse and words.
        [[fallthrough]];
      case quorl::Pass::kParser:
        set.parse = true;
        set.words = true;
        break;
      case quorl::Pass::kNer:
        set.entities = true;
        set.words = true;
        break;
      case quorl::Pass::kWsd:
        set.senses = true;
        set.words = true;
        break;
      case quorl::Pass::kOsken:
        set.words = true;
        break;
      case quorl::Pass::kSplitSentence:
        break;
    }
  }
  return set;
}

}  // namespace quorl_cli
