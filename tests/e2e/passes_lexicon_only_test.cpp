// The passes with jieba's files but no sense dictionary in the data folder:
// segmentation and everything built on it work, the sense pass fails
// without adding a sense, and the batch run names the missing file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/quorl_dll.h"
#include "tests/e2e/current_document.h"
#include "tests/e2e/document_invariants.h"
#include "tests/e2e/library_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace quorl::e2e;
using namespace KAVRO;

constexpr char kSamplePath[] = QUORL_SAMPLE_DIR "/test.txt";

class LexiconOnly : public ScratchTest {
 protected:
  // A data folder of the small jieba fixture files, one per process, since
  // the library reads its data once per process and tests may run in parallel.
  static void SetUpTestSuite() {
    folder_ = fs::absolute("lexicon_only_data." + std::to_string(getpid()));
    const fs::path source = QUORL_FIXTURE_DIR "/lexical/data";
    for (const char* name :
         {"dict.txt", "finalseg/prob_start.py", "finalseg/prob_trans.py", "finalseg/prob_emit.py",
          "posseg/prob_start.py", "posseg/prob_trans.py", "posseg/prob_emit.py",
          "posseg/char_state_tab.py"}) {
      fs::create_directories((folder_ / name).parent_path());
      fs::copy_file(source / name, folder_ / name, fs::copy_options::overwrite_existing);
    }
    setenv("QUORL_DATA_DIR", folder_.c_str(), 1);
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  static fs::path folder_;
};
fs::path LexiconOnly::folder_;

// Segmentation needs only jieba's files.
TEST_F(LexiconOnly, OskenCutsWithTheDictionary) {
  ASSERT_EQ(CreateDOMFromString("我来到北京清华大学。"), 0);
  ASSERT_EQ(OSKEN(), 0);
  EXPECT_EQ(TaggedWords(0), "我/r 来到/v 北京/ns 清华大学/nt 。/x");
}

// Without CC-CEDICT the sense pass fails and leaves the words as they were.
TEST_F(LexiconOnly, WsdFailsAndAddsNoSense) {
  ASSERT_EQ(CreateDOMFromTxt(kSamplePath), 0);
  ASSERT_EQ(OSKEN(), 0);
  const std::string segmented = DumpDocument();
  EXPECT_NE(WSD(), 0);
  EXPECT_EQ(Mismatch(segmented, DumpDocument()), "");
  EXPECT_EQ(IndexFormProblems(), "");
}

// Entities, parse and roles need no sense data, and keep their invariants
// on what the small dictionary makes of the sample.
TEST_F(LexiconOnly, PassesWithoutSenseDataWork) {
  ASSERT_EQ(CreateDOMFromTxt(kSamplePath), 0);
  ASSERT_EQ(RunPasses({kSplitSentence, kOsken, kNer, kParser, kSrl}), "");
  EXPECT_GT(CountWordInDocument(), 0);
  EXPECT_EQ(IndexFormProblems(), "");
  EXPECT_EQ(EntityProblems(), "");
  EXPECT_EQ(TreeProblems(), "");
  EXPECT_EQ(RoleProblems(), "");
}

// The batch run stops at WSD, writes nothing and names the sense file.
TEST_F(LexiconOnly, Main2NamesTheMissingSenseFile) {
  const BatchRun run = RunMain2(kSamplePath, "SplitSentence\nOSKEN\nWSD\n");
  EXPECT_NE(run.status, 0);
  EXPECT_FALSE(run.wrote_output);
  EXPECT_NE(run.error.find((folder_ / "cedict_ts.u8").string()), std::string::npos) << run.error;
  EXPECT_NE(run.error.find("WSD"), std::string::npos) << run.error;
  EXPECT_EQ(run.error.find('\n'), run.error.size() - 1) << run.error;
}

// A module list without WSD runs and saves as usual.
TEST_F(LexiconOnly, Main2RunsThePassesWhoseDataIsThere) {
  const BatchRun run = RunMain2(kSamplePath, "SplitSentence\nOSKEN\nNER\nGParser\nSRL\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.error, "");
  ASSERT_EQ(CreateDOMFromXml("out.xml"), 0);
  EXPECT_GT(CountWordInDocument(), 0);
  EXPECT_EQ(TreeProblems(), "");
}

}  // namespace
