// The passes with jieba's files but no sense dictionary in the data folder:
// segmentation and everything built on it work, the sense pass fails
// without adding a sense, and the batch run names the missing file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/quorl_dll.h"
#include "tests/support/current_document.h"
#include "tests/support/document_invariants.h"
#include "tests/support/interface_walk.h"
#include "tests/support/library_runs.h"
#include "tests/support/scratch_test.h"
#include "tests/support/test_data.h"
#include "tests/support/test_documents.h"

namespace {

using namespace quorl::testing;
using quorl::Encoding;
using namespace KAVRO;

constexpr char kSamplePath[] = QUORL_SAMPLE_DIR "/test.txt";

// The small jieba fixture folder, which holds no sense dictionary.
class LexiconOnly : public ScratchTest {
 protected:
  static void SetUpTestSuite() {
    quorl::Resources::Sources sources = FixtureSources();
    sources.senses_file = SensesFile();
    resources_ = new quorl::Resources(sources);
  }
  static void TearDownTestSuite() {
    delete resources_;
    resources_ = nullptr;
  }
  static std::string SensesFile() {
    return FixtureLexiconDir() + "/cedict_ts.u8";
  }

  static const quorl::Resources* resources_;
  ScopedInterfaceResources data_{resources_};
};
const quorl::Resources* LexiconOnly::resources_ = nullptr;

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
  const InterfaceWalk walk = WalkInterface();
  EXPECT_EQ(Mismatch(segmented, walk.dump), "");
  EXPECT_EQ(walk.problems, "");
  EXPECT_EQ(ParagraphProblems(), "");
}

// Entities, parse and roles need no sense data, and keep their invariants
// on what the small dictionary makes of the sample.
TEST_F(LexiconOnly, PassesWithoutSenseDataWork) {
  ASSERT_EQ(CreateDOMFromTxt(kSamplePath), 0);
  ASSERT_EQ(RunPasses({kSplitSentence, kOsken, kNer, kParser, kSrl}), "");
  EXPECT_GT(CountWordInDocument(), 0);
  EXPECT_EQ(WalkInterface().problems, "");
  EXPECT_EQ(ParagraphProblems(), "");
  EXPECT_EQ(EntityProblems(), "");
  EXPECT_EQ(TreeProblems(), "");
  EXPECT_EQ(RoleProblems(), "");
}

// The batch run stops at WSD, writes nothing and names the sense file.
TEST_F(LexiconOnly, Main2NamesTheMissingSenseFile) {
  const BatchRun run = RunMain2(kSamplePath, "SplitSentence\nOSKEN\nWSD\n");
  EXPECT_NE(run.status, 0);
  EXPECT_FALSE(run.wrote_output);
  EXPECT_NE(run.error.find(SensesFile()), std::string::npos) << run.error;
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
