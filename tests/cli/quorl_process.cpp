#include "tests/cli/quorl_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#ifndef QUORL_TOOL
#error "QUORL_TOOL must name the quorl executable"
#endif

namespace quorl::testing {
namespace {

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t wrote = write(fd, data, size);
    if (wrote < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd wait = {fd, POLLOUT, 0};
      poll(&wait, 1, 100);
      continue;
    }
    if (wrote <= 0) return;
    data += wrote;
    size -= static_cast<size_t>(wrote);
  }
}

// Everything readable from fd until its writers are gone.
std::string Drain(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;  // end, or EIO once a pseudo-terminal's other side is closed
    }
  }
}

}  // namespace

QuorlResult RunQuorl(const QuorlRun& run) {
  // A tool that exits before reading all its input must not end the test with it.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  int terminal = -1;
  if (run.stderr_terminal) {
    if (openpty(&err[0], &terminal, nullptr, nullptr, nullptr) != 0) return {};
    err[1] = terminal;
  } else if (pipe(err) != 0) {
    return {};
  }
  std::vector<std::string> arguments = {QUORL_TOOL};
  arguments.insert(arguments.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    int stdout_fd = out[1];
    if (!run.stdout_path.empty()) {
      stdout_fd = open(run.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (run.input_non_blocking) fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK);
    if (dup2(in[0], 0) < 0 || dup2(stdout_fd, 1) < 0 || dup2(err[1], 2) < 0) _exit(127);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  QuorlResult result;
  // Standard input is fed and both outputs drained at once, so that no pipe fills up.
  std::thread feeder([&] {
    const size_t half = run.input_non_blocking ? run.input.size() / 2 : run.input.size();
    WriteAll(in[1], run.input.data(), half);
    // A pause, so that a non-blocking reader finds the pipe empty at least once.
    if (run.input_non_blocking) usleep(100 * 1000);
    WriteAll(in[1], run.input.data() + half, run.input.size() - half);
    close(in[1]);
  });
  std::thread errors([&] { result.err = Drain(err[0]); });
  result.out = Drain(out[0]);
  feeder.join();
  int wait_status = 0;
  if (pid > 0 && waitpid(pid, &wait_status, 0) == pid) {
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  }
  errors.join();
  close(out[0]);
  close(err[0]);
  return result;
}

}  // namespace quorl::testing
