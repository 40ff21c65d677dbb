// The passes with an empty data folder: each that needs the data fails and
// changes nothing, the rest of the library works, and the batch run says
// which file is missing.
#include <gtest/gtest.h>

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
constexpr char kStoredWordsPath[] = QUORL_FIXTURE_DIR "/interface/stored_words.xml";

// An empty data folder.
class MissingData : public ScratchTest {
 protected:
  static void SetUpTestSuite() {
    quorl::Resources::Sources sources = quorl::Resources::InFolder(QUORL_NO_DATA_DIR);
    // The learned methods have their own tests.
    sources.ner = quorl::NerMethod::kRules;
    sources.parser = quorl::ParserMethod::kRules;
    resources_ = new quorl::Resources(sources);
  }
  static void TearDownTestSuite() {
    delete resources_;
    resources_ = nullptr;
  }
  void SetUp() override {
    ScratchTest::SetUp();
    ASSERT_EQ(CreateDOMFromTxt(kSamplePath), 0);
  }

  static const quorl::Resources* resources_;
  ScopedInterfaceResources data_{resources_};
};
const quorl::Resources* MissingData::resources_ = nullptr;

// On a document without words every pass needs the dictionary: each fails
// and leaves the document as it was, with no word and no result.
TEST_F(MissingData, PassesFailAndAnnotateNothing) {
  for (const NamedPass& pass : kWordPasses) {
    SCOPED_TRACE(pass.name);
    ASSERT_EQ(CreateDOMFromTxt(kSamplePath), 0);
    ASSERT_EQ(SplitSentence(), 0);
    const std::string split = DumpDocument();
    EXPECT_NE(pass.run(), 0);
    const InterfaceWalk walk = WalkInterface();
    EXPECT_EQ(Mismatch(split, walk.dump), "");
    EXPECT_EQ(walk.problems, "");
    EXPECT_EQ(ParagraphProblems(), "");
    EXPECT_EQ(CountWordInDocument(), 0);
    EXPECT_EQ(GetPOS(0), nullptr);
    EXPECT_EQ(CountPredArgToWord(0), 0);
  }
}

// On a document not yet split each pass fails the same way and leaves it as it was.
TEST_F(MissingData, PassesOnAnUnsplitDocumentFail) {
  for (const NamedPass& pass : kWordPasses) {
    SCOPED_TRACE(pass.name);
    ASSERT_EQ(CreateDOMFromTxt(kSamplePath), 0);
    EXPECT_NE(pass.run(), 0);
    EXPECT_EQ(CountWordInDocument(), 0);
    EXPECT_EQ(CountSentenceInDocument(), 0);  // not split either: the document is as it was
  }
}

// Sentence splitting needs no data.
TEST_F(MissingData, SplitSentenceStillWorks) {
  ASSERT_EQ(SplitSentence(), 0);
  EXPECT_EQ(CountParagraphInDocument(), 6);
  EXPECT_EQ(CountSentenceInDocument(), 12);
  EXPECT_EQ(WalkInterface().problems, "");
  EXPECT_EQ(ParagraphProblems(), "");
}

// On stored words only OSKEN (which cuts anew) and WSD need data; the others
// work as usual on the stored words.
TEST_F(MissingData, PassesOnStoredWordsNeedNoDictionary) {
  const struct {
    NamedPass pass;
    bool works;
    std::string (*check)();
  } cases[] = {
      {kNer, true, [] { return EntityProblems(); }},
      {kParser, true, [] { return TreeProblems(); }},
      {kSrl, true, [] { return RoleProblems(); }},
      {kWsd, false, [] { return WalkInterface().problems + ParagraphProblems(); }},
      {kOsken, false, [] { return WalkInterface().problems + ParagraphProblems(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pass.name);
    ASSERT_EQ(CreateDOMFromXml(kStoredWordsPath), 0);
    const std::string words = DumpDocument(kPos);
    const std::string stored = DumpDocument();
    EXPECT_EQ(c.pass.run() == 0, c.works);
    EXPECT_EQ(Mismatch(c.works ? words : stored, DumpDocument(c.works ? kPos : kEveryColumn)), "");
    EXPECT_EQ(c.check(), "");
  }
}

// The batch run stops at the pass, writes nothing, and says in one line on
// standard error which file it could not read.
TEST_F(MissingData, Main2NamesTheMissingFile) {
  const BatchRun run = RunMain2(kSamplePath, "SplitSentence\nOSKEN\nNER\n");
  EXPECT_NE(run.status, 0);
  EXPECT_FALSE(run.wrote_output);
  EXPECT_NE(run.error.find(std::string(QUORL_NO_DATA_DIR) + "/dict.txt"), std::string::npos)
      << run.error;
  EXPECT_NE(run.error.find("OSKEN"), std::string::npos) << run.error;
  EXPECT_EQ(run.error.find('\n'), run.error.size() - 1) << run.error;
}

}  // namespace
