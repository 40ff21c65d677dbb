/*
 * Moves the process into a scratch folder for the test and back again, keeping the starting path
 * in between.
 */
#include "tests/support/scratch_test.h"

#include <string>

namespace quorl::testing {

void ScratchTest::SetUp() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // Parameterised tests name themselves with slashes.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  start_ = std::filesystem::current_path();
  folder_ = std::make_unique<ScratchFolder>(".", name);
  ASSERT_FALSE(folder_->path().empty());
  std::filesystem::current_path(folder_->path());
}

void ScratchTest::TearDown() {
  if (!folder_) return;
  // The folder was made relative to the starting one, so the process returns there before letting
  // go of it.
  std::filesystem::current_path(start_);
  folder_.reset();
}

}  // namespace quorl::testing
