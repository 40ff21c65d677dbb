/*
 * Runs a program by fork and exec with its output left in files in its folder, and makes such
 * folders. The parent only waits and turns the wait status into a number.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace quorl::testing {

int RunProgram(const std::string& folder, const std::string& program,
               const std::vector<std::string>& args) {
  // Built before the fork, since allocating memory is not async-signal-safe.
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    if (chdir(folder.c_str()) != 0) _exit(127);
    // Opened after chdir, so the bare names land in folder.
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    // There is no PATH search, and a relative program path is resolved from folder.
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

std::string MakeFreshFolder(const std::string& prefix) {
  // mkdtemp overwrites the six X's in place, so it needs a writable string.
  std::string name = prefix + ".XXXXXX";
  if (mkdtemp(name.data()) == nullptr) return "";
  return name;
}

}  // namespace quorl::testing
