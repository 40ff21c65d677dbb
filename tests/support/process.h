// Running a program as a child process and collecting what it says.
#ifndef QUORL_TESTS_SUPPORT_PROCESS_H_
#define QUORL_TESTS_SUPPORT_PROCESS_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorl::testing {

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
  // The exit status, 128 + the signal that ended the program, or -1 when no
  // child could be started (a program that cannot be executed exits 127).
  int status = -1;
  std::string out;  // its standard output
  std::string err;  // its standard error
};

// Extra environment variables, name and value.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs program (a path, or a name looked up on PATH) with args in folder,
// with env added to its environment, and waits for it to end. in_child runs
// in the child just before the program starts (to set a resource limit,
// say); keep it to plain system calls. The output is kept in files outside
// folder, so folder holds only what the program wrote there.
ProcessResult RunProgram(const std::string& folder, const std::string& program,
                         const std::vector<std::string>& args = {}, const Environment& env = {},
                         const std::function<void()>& in_child = {});

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_PROCESS_H_
