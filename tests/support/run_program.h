// Running a program of the build as a child process, in a folder of its own.
#ifndef QUORL_TESTS_SUPPORT_RUN_PROGRAM_H_
#define QUORL_TESTS_SUPPORT_RUN_PROGRAM_H_

#include <string>
#include <vector>

namespace quorl::testing {

// Runs program with args in folder, standard output and error going to
// files there (stdout.txt, stderr.txt). Its exit status, or 128 + the
// signal that ended it, or -1 when it could not be started.
int RunProgram(const std::string& folder, const std::string& program,
               const std::vector<std::string>& args = {});

// A fresh folder under the current one (mkdtemp), for one run.
std::string MakeFreshFolder(const std::string& prefix);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_RUN_PROGRAM_H_
