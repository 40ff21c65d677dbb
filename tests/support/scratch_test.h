// A GoogleTest fixture that runs each test in a fresh folder of its own, so
// that tests run side by side never share a file.
#ifndef QUORL_TESTS_SUPPORT_SCRATCH_TEST_H_
#define QUORL_TESTS_SUPPORT_SCRATCH_TEST_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/support/files.h"

namespace quorl::testing {

// SetUp makes a folder named after the test inside the one the test starts
// in and enters it; TearDown goes back, and the folder goes with what the
// test left there.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::filesystem::path start_;
  std::unique_ptr<ScratchFolder> folder_;
};

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_SCRATCH_TEST_H_
