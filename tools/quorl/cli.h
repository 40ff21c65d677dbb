// quorl: analyses text files or standard input and writes the analysis in
// one of three formats (options.h, and quorl --help).
#ifndef QUORL_TOOLS_QUORL_CLI_H_
#define QUORL_TOOLS_QUORL_CLI_H_

#include <string>
#include <vector>

namespace quorl_cli {

// Runs the tool on the arguments after the program's name, reading
// descriptor 0 for standard input and writing descriptors 1 and 2. Returns
// the exit status (exit_status.h); every failure is one line on descriptor 2
// that starts with "quorl: ".
int Run(const std::vector<std::string>& args);

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_CLI_H_
