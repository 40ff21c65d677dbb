#include "tests/support/library_runs.h"

#include <fstream>
#include <iterator>

namespace quorl::e2e {

std::string RunPasses(const std::vector<NamedPass>& passes) {
  std::string failures;
  for (const NamedPass& pass : passes) {
    if (const int status = pass.run(); status != 0) {
      failures += std::string(failures.empty() ? "" : ", ") + pass.name + " status " +
                  std::to_string(status);
    }
  }
  return failures;
}

BatchRun RunMain2(const std::string& input, const std::string& module_list) {
  WriteFile("modules.conf", module_list);
  std::filesystem::remove("out.xml");
  ::testing::internal::CaptureStderr();
  const int status = main2(input.c_str(), "out.xml", "modules.conf");
  return {status, ::testing::internal::GetCapturedStderr(), std::filesystem::exists("out.xml")};
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  EXPECT_TRUE(out) << "cannot write " << path;
}

void ScratchTest::SetUp() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  start_ = std::filesystem::current_path();
  const std::filesystem::path folder = start_ / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
}

void ScratchTest::TearDown() { std::filesystem::current_path(start_); }

}  // namespace quorl::e2e
