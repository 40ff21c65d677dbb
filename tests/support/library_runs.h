// Running the library's passes and its batch entry from a test, each test
// in a folder of its own.
#ifndef QUORL_TESTS_SUPPORT_LIBRARY_RUNS_H_
#define QUORL_TESTS_SUPPORT_LIBRARY_RUNS_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/quorl_dll.h"

namespace quorl::e2e {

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
// main2 on the input with a module list of that text, written to
// "modules.conf", and output "out.xml", both in the working folder.
BatchRun RunMain2(const std::string& input, const std::string& module_list);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Each test in a fresh folder inside the one the tests start in, named after
// the test, so that tests run in parallel never share a file.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::filesystem::path start_;
};

}  // namespace quorl::e2e

#endif  // QUORL_TESTS_SUPPORT_LIBRARY_RUNS_H_
