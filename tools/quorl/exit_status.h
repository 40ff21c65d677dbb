// quorl's exit statuses, as --help and the README list them.
#ifndef QUORL_TOOLS_QUORL_EXIT_STATUS_H_
#define QUORL_TOOLS_QUORL_EXIT_STATUS_H_

namespace quorl_cli {

enum ExitStatus : int {
  kExitOk = 0,
  kExitUsage = 1,       // the command line asks for something unknown or incomplete
  kExitBadInput = 2,    // an input could not be opened or read; the others still are
  kExitBadData = 3,     // the data folder, or the data a pass needs, is missing or malformed
  kExitBadOutput = 4,   // standard output took no more
  kExitAnalysis = 5,    // the analysis failed otherwise (out of memory, an internal fault)
};

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_EXIT_STATUS_H_
