// The passes on every core: the same document, byte for byte, and the same
// saved file, for 1, 2 and 7 threads, on text long enough for many ranges.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/data_dir.h"
#include "engine/core/text_import.h"
#include "engine/core/xml_store.h"
#include "engine/passes/pass_plan.h"
#include "engine/passes/range_run.h"
#include "tests/support/files.h"
#include "tests/support/generated_text.h"
#include "tests/support/test_data.h"
#include "tests/support/test_documents.h"

namespace quorl {
namespace {

// About 600 KB of mixed text, some ten ranges: rounds of several ranges
// for two threads.
const testing::GeneratedText& LongText() {
  static const testing::GeneratedText text = testing::GenerateMixedText(
      testing::ReadFile(QUORL_FIXTURE_DIR "/lexical/prose.txt"), 20261229, 5000);
  return text;
}

// Every pass, in module-list order, then the dump and the saved bytes (the
// paragraphs printed on the same threads).
std::string AnalyseWith(Resources::Sources sources, int threads, const std::string& text) {
  sources.threads = threads;
  const Resources resources(sources);
  Document document;
  EXPECT_EQ(BuildFromText(text, std::nullopt, &document), Status::kOk);
  for (Pass pass : {Pass::kSplitSentence, Pass::kOsken, Pass::kNer, Pass::kWsd, Pass::kParser,
                    Pass::kSrl}) {
    EXPECT_EQ(RunPass(pass, document, resources), Status::kOk) << PassName(pass);
  }
  EXPECT_EQ(resources.workers()->threads(), threads);
  return testing::Dump(document) + SerializeXml(document, resources.workers());
}

void ExpectSameForEveryThreadCount(const Resources::Sources& sources, const std::string& text) {
  const std::string one = AnalyseWith(sources, 1, text);
  EXPECT_GT(one.size(), text.size());
  for (int threads : {2, 7}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const std::string many = AnalyseWith(sources, threads, text);
    EXPECT_TRUE(many == one) << "the analyses differ";
  }
}

TEST(ThreadsPasses, FixtureDataGivesTheSameForAnyThreadCount) {
  ExpectSameForEveryThreadCount(testing::FixtureSources(), LongText().gbk);
  ExpectSameForEveryThreadCount(testing::FixtureSources(), LongText().utf8);
}

// With the learned passes, on a part of the text (the networks cost far
// more per character than the rules), still several ranges.
TEST(ThreadsPasses, InstalledDataGivesTheSameForAnyThreadCount) {
  if (!testing::FileExists(DataDir() + "/dict.txt") ||
      !testing::FileExists(DataDir() + "/cedict_ts.u8")) {
    GTEST_SKIP() << "no data in " << DataDir();
  }
  const std::string& text = LongText().utf8;
  const size_t cut = text.find('\n', 2 * kRangeBytes);
  ExpectSameForEveryThreadCount(testing::InstalledSources(), text.substr(0, cut + 1));
}

// A thread count from the environment that is none is refused, and named.
TEST(ThreadsPasses, AnUnknownThreadSettingIsRefused) {
  for (const char* setting : {"0", "-2", "many", "1025", "4x"}) {
    SCOPED_TRACE(setting);
    setenv("QUORL_THREADS", setting, 1);
    const Resources resources(testing::FixtureSources());
    Document document;
    ASSERT_EQ(BuildFromText("我。", std::nullopt, &document), Status::kOk);
    EXPECT_EQ(RunPass(Pass::kSplitSentence, document, resources), Status::kBadSetting);
    EXPECT_EQ(document.sentence_count(), 0);
    EXPECT_NE(MissingDataOf(Pass::kSplitSentence, document, resources)
                  .find(std::string("QUORL_THREADS=\"") + setting + "\""),
              std::string::npos);
  }
  setenv("QUORL_THREADS", "3", 1);
  EXPECT_EQ(Resources(testing::FixtureSources()).workers()->threads(), 3);
  unsetenv("QUORL_THREADS");
}

}  // namespace
}  // namespace quorl
