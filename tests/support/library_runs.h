// Running the library's passes and its batch entry on the current document,
// as the driver calls them.
#ifndef QUORL_TESTS_SUPPORT_LIBRARY_RUNS_H_
#define QUORL_TESTS_SUPPORT_LIBRARY_RUNS_H_

#include <string>
#include <vector>

#include "analysis/quorl_dll.h"

namespace quorl::testing {

struct NamedPass {
  const char* name;
  int (*run)();
};

inline constexpr NamedPass kSplitSentence = {"SplitSentence", &KAVRO::SplitSentence};
inline constexpr NamedPass kOsken = {"OSKEN", &KAVRO::OSKEN};
inline constexpr NamedPass kNer = {"NER", &KAVRO::NER};
inline constexpr NamedPass kWsd = {"WSD", &KAVRO::WSD};
inline constexpr NamedPass kParser = {"GParser", &KAVRO::GParser};
inline constexpr NamedPass kSrl = {"SRL", &KAVRO::SRL};
// The passes after sentence splitting, in the order the batch run takes them.
inline constexpr NamedPass kWordPasses[] = {kOsken, kNer, kWsd, kParser, kSrl};

// Runs the passes in order on the current document: "" when each returns 0,
// else "NAME status N" for each that did not.
std::string RunPasses(const std::vector<NamedPass>& passes);
// SplitSentence and then every word pass.
inline const std::vector<NamedPass> kEveryPass = {kSplitSentence, kOsken,  kNer,
                                                  kWsd,           kParser, kSrl};
inline std::string RunEveryPass() { return RunPasses(kEveryPass); }

// What main2 did: its status, what it wrote to standard error, and whether
// the output file exists afterwards.
struct BatchRun {
  int status;
  std::string error;
  bool wrote_output;
};
// main2 on those paths (any may be null), standard error captured.
BatchRun RunMain2(const char* input, const char* output, const char* modules);
// main2 on the input with a module list of that text, written to
// "modules.conf", and output "out.xml" (removed first), both in the working
// folder.
BatchRun RunMain2(const std::string& input, const std::string& module_list);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_LIBRARY_RUNS_H_
