// A fresh stand-in script and a fresh log file for each in-process driver
// test, in a folder of its own, and the log's bytes once the test function
// has written them.
#ifndef QUORL_TESTS_DRIVER_DRIVER_LOG_FIXTURE_H_
#define QUORL_TESTS_DRIVER_DRIVER_LOG_FIXTURE_H_

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/call_failures.h"
#include "driver/globals.h"
#include "tests/standin/standin.h"
#include "tests/support/files.h"
#include "tests/support/scratch_test.h"

class DriverLogTest : public quorl::testing::ScratchTest {
 protected:
  static std::string LogFile() { return "driver_unit_log.txt"; }

  void SetUp() override {
    ScratchTest::SetUp();
    StartCase();
  }

  // A fresh script, log and g_text; also between the rows of a table.
  void StartCase() {
    standin::Reset();
    ClearCallFailures();
    snapshots_.clear();
    g_text.clear();
    g_log.close();
    g_log.clear();
    g_log.open(LogFile(), std::ios::out | std::ios::trunc);
    ASSERT_TRUE(g_log.is_open());
  }

  void TearDown() override {
    g_log.close();
    standin::Reset();
    ScratchTest::TearDown();
  }

  // Closes g_log (flushing it) and returns everything written to it.
  std::string TakeLog() {
    g_log.close();
    return quorl::testing::ReadFile(LogFile());
  }

  // The log as it stands at this moment, flushing what is buffered; used
  // from the stand-in's call hook.
  static std::string LogSoFar() {
    g_log.flush();
    return quorl::testing::ReadFile(LogFile());
  }

  // Records, for each call named in `calls`, the log as it stood when the
  // call was made, in the order of the calls.
  void SnapshotLogAt(std::set<std::string> calls) {
    standin::script().on_call = [this, calls](const std::string& made) {
      if (calls.count(made) != 0) snapshots_.emplace_back(made, LogSoFar());
    };
  }

  std::vector<std::pair<std::string, std::string>> snapshots_;
};

#endif  // QUORL_TESTS_DRIVER_DRIVER_LOG_FIXTURE_H_
