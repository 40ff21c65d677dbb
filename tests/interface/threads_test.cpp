// The KAVRO interface called from several threads at once: every call takes
// its turn on the one current document, so passes started together give
// what they give one after the other, and a reader beside a rebuild only
// ever sees a whole document. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "analysis/quorl_dll.h"
#include "tests/support/test_data.h"

namespace quorl {
namespace {

// Enough sentences that a pass takes a while.
std::string ManySentences(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "我来到北京清华大学。他说今天天气很好！\n";
  return text;
}

class InterfaceThreads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { resources_ = new Resources(testing::FixtureSources()); }
  static void TearDownTestSuite() {
    delete resources_;
    resources_ = nullptr;
  }

  static const Resources* resources_;
  testing::ScopedInterfaceResources data_{resources_};
};
const Resources* InterfaceThreads::resources_ = nullptr;

// Passes started at the same moment on the one document.
TEST_F(InterfaceThreads, PassesAtTheSameMomentTakeTurns) {
  const std::string text = ManySentences(300);
  ASSERT_EQ(KAVRO::CreateDOMFromString(text.c_str()), 0);
  ASSERT_EQ(KAVRO::OSKEN(), 0);
  const int words = KAVRO::CountWordInDocument();
  ASSERT_GT(words, 0);
  for (int round = 0; round < 3; ++round) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    std::vector<int> statuses(4, -1);
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        while (!go) std::this_thread::yield();
        statuses[static_cast<size_t>(t)] = t % 2 == 0 ? KAVRO::OSKEN() : KAVRO::WSD();
      });
    }
    go = true;
    for (std::thread& thread : threads) thread.join();
    for (int status : statuses) EXPECT_EQ(status, 0);
    EXPECT_EQ(KAVRO::CountWordInDocument(), words);
  }
}

// A reader beside a thread that rebuilds the document sees the word count
// of one whole document or the other, never a document half built.
TEST_F(InterfaceThreads, ReadersBesideARebuildSeeWholeDocuments) {
  const std::string small = ManySentences(10);
  const std::string large = ManySentences(200);
  std::set<int> whole;
  for (const std::string* text : {&small, &large}) {
    ASSERT_EQ(KAVRO::CreateDOMFromString(text->c_str()), 0);
    ASSERT_EQ(KAVRO::OSKEN(), 0);
    whole.insert(KAVRO::CountWordInDocument());
  }
  std::atomic<bool> done{false};
  std::thread builder([&] {
    for (int i = 0; i < 40; ++i) {
      const std::string& text = i % 2 == 0 ? small : large;
      KAVRO::CreateDOMFromString(text.c_str());
      KAVRO::OSKEN();
    }
    done = true;
  });
  std::set<int> seen;
  while (!done) {
    const int words = KAVRO::CountWordInDocument();
    if (words > 0) seen.insert(words);
    KAVRO::GetPOS(words / 2);  // the text may go at the next call; it is not read here
  }
  builder.join();
  for (int words : seen) EXPECT_EQ(whole.count(words), 1u) << words << " words";
}

}  // namespace
}  // namespace quorl
