// A data folder with a missing, unreadable or malformed file gives no
// lexicon and a one-line error naming the file; nothing crashes, and a
// compiled copy never hides the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <string>

#include "engine/lexical/segmenter.h"
#include "tests/lexical/lexical_test_util.h"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using testing::CopyFixtureData;
using testing::ReadFile;
using testing::WriteFile;

constexpr const char* kFiles[] = {
    "dict.txt",
    "finalseg/prob_start.py",
    "finalseg/prob_trans.py",
    "finalseg/prob_emit.py",
    "posseg/prob_start.py",
    "posseg/prob_trans.py",
    "posseg/prob_emit.py",
    "posseg/char_state_tab.py",
};

// Loads dir, expecting failure with a one-line error that names file; the
// error.
std::string ExpectFailure(const std::string& dir, const std::string& file, bool use_cache = false,
                          Status expected = Status::kPassUnavailable) {
  std::string error;
  Lexicon::LoadOptions options;
  options.use_cache = use_cache;
  std::unique_ptr<Lexicon> lexicon;
  EXPECT_EQ(Lexicon::Load(dir, options, &lexicon, &error), expected);
  EXPECT_EQ(lexicon, nullptr);
  EXPECT_NE(error.find(dir + "/" + file), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  return error;
}

TEST(DataErrorsTest, AMissingFileIsNamed) {
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    std::string dir = CopyFixtureData("missing");
    std::unique_ptr<Lexicon> lexicon;
    ASSERT_EQ(Lexicon::Load(dir, &lexicon, nullptr), Status::kOk);  // leaves a compiled copy beside the data
    fs::remove(dir + "/" + file);
    ExpectFailure(dir, file, /*use_cache=*/true);
    EXPECT_NE(ReadFile(dir + "/quorl_lexicon.cache"), "");
  }
  std::string error;
  std::unique_ptr<Lexicon> lexicon;
  EXPECT_EQ(Lexicon::Load("no/such/folder", &lexicon, &error), Status::kPassUnavailable);
  EXPECT_EQ(lexicon, nullptr);
  EXPECT_EQ(error, "cannot read no/such/folder/dict.txt: No such file or directory");
}

// Something that is not a regular file in place of a data file is missing
// data, named; in place of the compiled copy it is no copy. A FIFO would
// block a reader for ever: nothing here may wait on one.
TEST(DataErrorsTest, WhatIsNotARegularFileIsNamedAndNeverWaitedOn) {
  const struct {
    const char* name;
    const char* file;
    bool fifo;  // else a folder
    Status expected;
    const char* reason;
  } kCases[] = {
      {"a FIFO for the dictionary", "dict.txt", true, Status::kPassUnavailable,
       "not a regular file"},
      {"a FIFO for a finalseg table", "finalseg/prob_emit.py", true, Status::kPassUnavailable,
       "not a regular file"},
      {"a FIFO for a posseg table", "posseg/char_state_tab.py", true, Status::kPassUnavailable,
       "not a regular file"},
      {"a FIFO for the compiled copy", "quorl_lexicon.cache", true, Status::kOk, ""},
      {"a folder for a posseg table", "posseg/prob_emit.py", false, Status::kPassUnavailable,
       "Is a directory"},
  };
  const std::string xdg = testing::ScratchPath("xdg_fifo");
  ASSERT_EQ(setenv("XDG_CACHE_HOME", xdg.c_str(), 1), 0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string dir = CopyFixtureData("not_regular");
    const std::string path = dir + "/" + c.file;
    fs::remove(path);
    if (c.fifo) {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
      fs::create_directory(path);
    }
    if (c.expected != Status::kOk) {
      EXPECT_NE(ExpectFailure(dir, c.file, /*use_cache=*/true).find(c.reason), std::string::npos);
      continue;
    }
    std::unique_ptr<Lexicon> lexicon;
    std::string error;
    EXPECT_EQ(Lexicon::Load(dir, &lexicon, &error), Status::kOk) << error;
    EXPECT_TRUE(fs::is_fifo(path)) << "replaced";
  }
  unsetenv("XDG_CACHE_HOME");
}

TEST(DataErrorsTest, AMalformedFileIsNamedWithItsLine) {
  struct Case {
    const char* name;
    const char* file;
    const char* content;
    const char* error_tail;
  };
  const Case kCases[] = {
      {"dictionary line", "dict.txt", "北京 6 ns\n京 two j\n", "dict.txt: line 2: bad frequency"},
      {"finalseg state", "finalseg/prob_start.py", "P={'B': -0.2,\n 'X': -1.0}",
       "finalseg/prob_start.py: line 2: state is not B, E, M or S"},
      {"finalseg inner table", "finalseg/prob_trans.py", "P={'B': {'E': 'x'}}",
       "finalseg/prob_trans.py: line 1: expected a number"},
      {"finalseg emission", "finalseg/prob_emit.py", "P={'B': {'\\u4e00' -1.0}}",
       "finalseg/prob_emit.py: line 1: expected ':'"},
      {"posseg state position", "posseg/prob_start.py", "P={('Q', 'n'): -1.0}",
       "posseg/prob_start.py: line 1: state position is not B, E, M or S"},
      {"posseg empty tag", "posseg/prob_trans.py", "P={('B', ''): {}}",
       "posseg/prob_trans.py: line 1: empty tag"},
      {"posseg emission", "posseg/prob_emit.py", "P={('B', 'n'): {'\\u4e00': -1.0,, }}",
       "posseg/prob_emit.py: line 1: expected a string"},
      {"posseg state list", "posseg/char_state_tab.py", "P={'\\u4e00': (('B', 'n') ('E', 'n'))}",
       "posseg/char_state_tab.py: line 1: expected ','"},
      {"no transitions at all", "posseg/prob_trans.py", "P={}",
       "posseg/prob_trans.py: the posseg transition table is empty"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string dir = CopyFixtureData("malformed");
    WriteFile(dir + "/" + c.file, c.content);
    std::string error;
    Lexicon::LoadOptions options;
    options.use_cache = false;
    std::unique_ptr<Lexicon> lexicon;
    EXPECT_EQ(Lexicon::Load(dir, options, &lexicon, &error), Status::kBadData);
    EXPECT_EQ(lexicon, nullptr);
    EXPECT_EQ(error, dir + "/" + c.error_tail);
  }
}

// Every cut of a table file short of its closing bracket is an error naming
// it; the whole file loads.
TEST(DataErrorsTest, EveryCutOfATableIsNamed) {
  std::string dir = CopyFixtureData("cut");
  for (const char* file : kFiles) {
    if (std::string(file) == "dict.txt") continue;  // a cut at a line end is a smaller dictionary
    SCOPED_TRACE(file);
    const std::string path = dir + "/" + file;
    const std::string whole = ReadFile(path);
    const size_t last = whole.find_last_of('}');
    ASSERT_NE(last, std::string::npos);
    for (size_t size = 0; size <= last; ++size) {
      WriteFile(path, whole.substr(0, size));
      std::string error;
      Lexicon::LoadOptions options;
      options.use_cache = false;
      std::unique_ptr<Lexicon> lexicon;
      ASSERT_EQ(Lexicon::Load(dir, options, &lexicon, &error), Status::kBadData) << "cut at " << size;
      ASSERT_NE(error.find(path), std::string::npos) << error;
    }
    WriteFile(path, whole);
    std::string error;
    std::unique_ptr<Lexicon> lexicon;
    EXPECT_EQ(Lexicon::Load(dir, &lexicon, &error), Status::kOk) << error;
  }
}

// A changed data file is read again even though a compiled copy exists.
TEST(DataErrorsTest, ACompiledCopyNeverHidesAChangedFile) {
  std::string dir = CopyFixtureData("changed");
  std::unique_ptr<Lexicon> lexicon;
  ASSERT_EQ(Lexicon::Load(dir, &lexicon, nullptr), Status::kOk);
  ASSERT_TRUE(fs::exists(dir + "/quorl_lexicon.cache"));
  const std::string path = dir + "/posseg/prob_trans.py";
  const auto stamp = fs::last_write_time(path);
  std::string text = ReadFile(path);
  text.replace(text.find("-0.3"), 4, "x0.3");  // same size
  WriteFile(path, text);
  fs::last_write_time(path, stamp + std::chrono::seconds(1));
  ExpectFailure(dir, "posseg/prob_trans.py", /*use_cache=*/true, Status::kBadData);
}

}  // namespace
}  // namespace quorl
