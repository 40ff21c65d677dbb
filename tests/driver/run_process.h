// Runs an executable in a folder of its own and collects its exit status and
// output, for the tests that run the driver as a whole process.
#ifndef QUORL_TESTS_DRIVER_RUN_PROCESS_H_
#define QUORL_TESTS_DRIVER_RUN_PROCESS_H_

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/driver/file_bytes.h"

// AddressSanitizer reserves terabytes of address space at start, so a limit
// on the address space (RLIMIT_AS) only works in a build without it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceLimitWorks = false;
#else
inline constexpr bool kAddressSpaceLimitWorks = true;
#endif
#else
inline constexpr bool kAddressSpaceLimitWorks = true;
#endif

struct ProcessResult {
  int status = -1;  // the exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// A fresh folder under the current one (mkdtemp), removed when dropped; the
// process runs in its run/ subfolder, its output is kept beside it.
class CaseFolder {
 public:
  CaseFolder() {
    char name[] = "case-XXXXXX";
    const char* made = mkdtemp(name);
    root_ = std::filesystem::absolute(made ? made : "case-failed");
    std::filesystem::create_directories(run());
  }
  ~CaseFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  std::filesystem::path root() const { return root_; }
  std::filesystem::path run() const { return root_ / "run"; }

 private:
  std::filesystem::path root_;
};

// Runs `program` with `args` in folder.run(), with the extra environment
// variables `env`; waits for it to end. `in_child` runs in the child just
// before the program starts (to set a resource limit, say); keep it to
// plain system calls.
inline ProcessResult RunProcess(const CaseFolder& folder, const std::string& program,
                                const std::vector<std::string>& args,
                                const std::vector<std::pair<std::string, std::string>>& env = {},
                                const std::function<void()>& in_child = {}) {
  const std::string out_path = (folder.root() / "stdout.txt").string();
  const std::string err_path = (folder.root() / "stderr.txt").string();
  const std::string run_dir = folder.run().string();
  std::vector<std::string> arguments = {program};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    // The child only prepares its folder, output and environment, then execs.
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(run_dir.c_str()) != 0) {
      _exit(127);
    }
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (in_child) in_child();
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ProcessResult result;
  int wait_status = 0;
  if (pid > 0 && waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
    result.status = WEXITSTATUS(wait_status);
  }
  result.out = ReadFileBytes(out_path);
  result.err = ReadFileBytes(err_path);
  return result;
}

#endif  // QUORL_TESTS_DRIVER_RUN_PROCESS_H_
