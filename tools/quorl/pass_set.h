// Which results an analysis holds, from the passes asked for.
#ifndef QUORL_TOOLS_QUORL_PASS_SET_H_
#define QUORL_TOOLS_QUORL_PASS_SET_H_

#include <vector>

#include "quorl/types.h"

namespace quorl_cli {

struct PassSet {
  bool words = false;     // OSKEN: words and tags
  bool entities = false;  // NER
  bool senses = false;    // WSD
  bool parse = false;     // GParser
  bool roles = false;     // SRL
};

// The passes asked for and those each builds on: OSKEN on sentences; NER,
// WSD and GParser on OSKEN's words; SRL on the parse.
PassSet PassesRun(const std::vector<quorl::Pass>& asked);

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_PASS_SET_H_
