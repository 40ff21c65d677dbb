// The recogniser's interface over the real lexical network: bad words are
// refused, long sentences are tagged in pieces, TIME comes from the network.
#include "engine/entities/entity_recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/entities/entity_features.h"
#include "tests/support/files.h"

namespace quorl {
namespace {

class EntityRecognizerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A layer whose weights are all zero: every character scores O, so that
    // what remains is the network's TIME.
    // In a folder of its own: ctest runs this binary's tests at once, and
    // one rewriting a shared file while another loads it broke the load.
    entities::EntityModel zero;
    zero.Resize(16, entities::kFeatureTemplates);
    folder_ = std::make_unique<quorl::testing::ScratchFolder>();
    const std::string model = folder_->Path("zero.qent");
    std::ofstream(model, std::ios::binary) << entities::SerializeEntityModel({zero});
    std::string error;
    ASSERT_EQ(EntityRecognizer::Load(QUORL_INSTALLED_DATA_DIR, model, &recognizer_, &error),
              Status::kOk)
        << error;
  }
  static void TearDownTestSuite() {
    recognizer_.reset();
    folder_.reset();
  }

  static std::string Tags(const std::string& text, const std::vector<EntityWord>& words,
                          EntityRecognizer::Method method) {
    std::vector<std::vector<const char*>> tags;
    const Status status = recognizer_->Tag({{text, &words}}, &tags, method);
    if (status != Status::kOk) return "status " + std::to_string(ToInt(status));
    std::string out;
    for (const char* t : tags[0]) out += std::string(out.empty() ? "" : " ") + t;
    return out;
  }

  static std::unique_ptr<const EntityRecognizer> recognizer_;
  static std::unique_ptr<quorl::testing::ScratchFolder> folder_;
};

std::unique_ptr<const EntityRecognizer> EntityRecognizerTest::recognizer_;
std::unique_ptr<quorl::testing::ScratchFolder> EntityRecognizerTest::folder_;

// Words given by byte ranges: 2026年/3月/15日/，/国家统计局/在/北京/发布/。
const std::string kText =
    "2026\xE5\xB9\xB4" "3\xE6\x9C\x88" "15\xE6\x97\xA5\xEF\xBC\x8C"
    "\xE5\x9B\xBD\xE5\xAE\xB6\xE7\xBB\x9F\xE8\xAE\xA1\xE5\xB1\x80\xE5\x9C\xA8"
    "\xE5\x8C\x97\xE4\xBA\xAC\xE5\x8F\x91\xE5\xB8\x83\xE3\x80\x82";
const std::vector<EntityWord> kWords = {{0, 7, "m"},   {7, 4, "m"},   {11, 5, "m"},
                                        {16, 3, "x"},  {19, 15, "nt"}, {34, 3, "p"},
                                        {37, 6, "ns"}, {43, 6, "v"},  {49, 3, "x"}};

// The network's entities, and TIME alone under a layer that finds nothing.
TEST_F(EntityRecognizerTest, TagsWordsByMethod) {
  EXPECT_EQ(Tags(kText, kWords, EntityRecognizer::Method::kNetworkLabels),
            "B-TIME I-TIME E-TIME O S-ORG O S-LOC O O");
  EXPECT_EQ(Tags(kText, kWords, EntityRecognizer::Method::kTrained),
            "B-TIME I-TIME E-TIME O O O O O O");
}

// Words that do not fit the text are refused.
TEST_F(EntityRecognizerTest, RefusesBadWords) {
  struct Row {
    const char* name;
    std::vector<EntityWord> words;
  } rows[] = {
      {"overlap", {{0, 7, "m"}, {5, 4, "m"}}},
      {"past the end", {{49, 4, "x"}}},
      {"inside a character", {{17, 2, "x"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Tags(kText, row.words, EntityRecognizer::Method::kTrained), "status 1");
  }
  EXPECT_EQ(recognizer_->Tag({{kText, nullptr}}, nullptr), Status::kBadArgument);
}

// A sentence far longer than a piece gets a tag per word, and its pieces
// tag each repeat of the sentence alike.
TEST_F(EntityRecognizerTest, TagsLongSentencesInPieces) {
  std::string text;
  std::vector<EntityWord> words;
  const size_t repeats = 3 * EntityRecognizer::kPieceChars / 20;
  for (size_t r = 0; r < repeats; ++r) {
    for (const EntityWord& w : kWords) {
      words.push_back({static_cast<uint32_t>(text.size() + w.begin), w.length, w.pos});
    }
    text += kText;
  }
  const std::string tags = Tags(text, words, EntityRecognizer::Method::kNetworkLabels);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), ' ') + 1, static_cast<long>(words.size()));
  EXPECT_EQ(tags.substr(0, 20), "B-TIME I-TIME E-TIME");
}

}  // namespace
}  // namespace quorl
