// The data folder: the environment first, the configured folder otherwise.
#include "engine/core/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorl {
namespace {

TEST(DataDirTest, EnvironmentOverridesTheConfiguredFolder) {
  ASSERT_EQ(setenv("QUORL_DATA_DIR", "/some/where", 1), 0);
  EXPECT_EQ(DataDir(), "/some/where");
  ASSERT_EQ(setenv("QUORL_DATA_DIR", "", 1), 0);
  const std::string configured = DataDir();
  EXPECT_FALSE(configured.empty());
  ASSERT_EQ(unsetenv("QUORL_DATA_DIR"), 0);
  EXPECT_EQ(DataDir(), configured);
}

}  // namespace
}  // namespace quorl
