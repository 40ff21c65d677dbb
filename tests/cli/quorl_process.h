// Running the quorl tool as a process: what it is given on standard input
// and in its environment, and what it writes and returns.
#ifndef QUORL_TESTS_CLI_QUORL_PROCESS_H_
#define QUORL_TESTS_CLI_QUORL_PROCESS_H_

#include <string>
#include <utility>
#include <vector>

namespace quorl::testing {

struct QuorlRun {
  QuorlRun(std::vector<std::string> arguments, std::string stdin_bytes = "")
      : args(std::move(arguments)), input(std::move(stdin_bytes)) {}

  std::vector<std::string> args;
  std::string input;          // standard input's bytes, through a pipe
  bool input_non_blocking = false;  // the pipe in O_NONBLOCK, fed in two halves
  std::vector<std::pair<std::string, std::string>> env;  // set in the child
  std::string stdout_path;    // standard output to this file instead of a capture
  bool stderr_terminal = false;  // standard error on a pseudo-terminal
};

struct QuorlResult {
  int status = -1;  // the exit status; 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Runs the build's quorl (QUORL_TOOL) in the current folder and waits for it.
QuorlResult RunQuorl(const QuorlRun& run);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_CLI_QUORL_PROCESS_H_
