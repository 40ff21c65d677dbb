/*
 * Forks a child whose output goes to two files in a scratch folder, waits for it, then reads the
 * files back into the result.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "tests/support/files.h"

namespace quorl::testing {

ProcessResult RunProgram(const std::string& folder, const std::string& program,
                         const std::vector<std::string>& args, const Environment& env,
                         const std::function<void()>& in_child) {
  const ScratchFolder output(".", "output");
  const std::string out_path = output.Path("stdout.txt");
  const std::string err_path = output.Path("stderr.txt");
  std::vector<std::string> arguments = {program};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers aim into arguments, which must not change before the exec.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // What the child would otherwise write twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    // The child only prepares its folder, output and environment, then execs.
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The files are opened before chdir, after which a relative path to them would no longer
    // resolve.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) {
      _exit(127);
    }
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (in_child) in_child();
    execvp(argv[0], argv.data());
    // Reached only when execvp fails; _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
  }
  ProcessResult result;
  int status = 0;
  // A signal handled in the parent can interrupt the wait, which is then repeated.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // A child killed by SIGKILL (9) gives 137.
  result.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

}  // namespace quorl::testing
