// The compiled copy of the data: used when current, rebuilt when corrupt,
// stale or in the way, and never trusted blindly: no damage to its bytes can
// make the segmenter read out of bounds.
#include "engine/lexical/lexicon_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/lexical/binary_io.h"
#include "engine/lexical/block_cutter.h"
#include "engine/lexical/data_files.h"
#include "engine/lexical/lexicon_model.h"
#include "engine/lexical/segmenter.h"
#include "tests/lexical/lexical_test_util.h"

namespace quorl {
namespace {

namespace fs = std::filesystem;
using testing::CopyFixtureData;
using testing::Dump;
using testing::ReadFile;
using testing::WriteFile;

constexpr char kSentence[] = "我们来到清华大学，张三丰说马上好，abc3.14";

std::string CutWith(const std::string& dir) {
  std::string error;
  std::unique_ptr<Lexicon> lexicon;
  EXPECT_EQ(Lexicon::Load(dir, &lexicon, &error), Status::kOk) << error;
  return lexicon ? Dump(kSentence, lexicon->Segment(kSentence, Encoding::kUtf8)) : "";
}

// Overwrites dict.txt with garbage of the same size and time: only a
// compiled copy can load the folder then.
void SpoilDictionaryKeepingItsStamp(const std::string& dir) {
  const std::string path = dir + "/dict.txt";
  const auto stamp = fs::last_write_time(path);
  WriteFile(path, std::string(ReadFile(path).size(), '#'));
  fs::last_write_time(path, stamp);
}

TEST(LexiconCacheTest, IsWrittenBesideTheDataAndUsedNextTime) {
  std::string dir = CopyFixtureData("cache_used");
  const std::string expected = CutWith(dir);
  ASSERT_TRUE(fs::exists(dir + "/quorl_lexicon.cache"));
  SpoilDictionaryKeepingItsStamp(dir);
  EXPECT_EQ(CutWith(dir), expected);
}

TEST(LexiconCacheTest, ACorruptCopyIsRebuilt) {
  std::string dir = CopyFixtureData("cache_corrupt");
  const std::string expected = CutWith(dir);
  const std::string path = dir + "/quorl_lexicon.cache";
  const std::string good = ReadFile(path);
  ASSERT_GT(good.size(), 200u);
  const auto flip = [&](size_t at) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x5A);
    return bad;
  };
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"empty", ""},
      {"garbage", std::string(good.size(), '\x7F')},
      {"magic", flip(0)},
      {"format version", flip(8)},
      {"recorded folder", flip(40)},
      {"a byte of the payload", flip(good.size() / 2)},
      {"the last byte", flip(good.size() - 1)},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"one byte more", good + '\0'},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.bytes);
    EXPECT_EQ(CutWith(dir), expected);
    EXPECT_TRUE(ReadFile(path) == good) << "not rebuilt";
  }
}

TEST(LexiconCacheTest, GoesToTheUserCacheWhenTheDataFolderTakesNone) {
  std::string dir = CopyFixtureData("cache_elsewhere");
  fs::create_directory(dir + "/quorl_lexicon.cache");  // in the way of the file
  const std::string xdg = testing::ScratchPath("xdg");
  fs::remove_all(xdg);
  ASSERT_EQ(setenv("XDG_CACHE_HOME", xdg.c_str(), 1), 0);
  const std::string expected = CutWith(dir);
  size_t copies = 0;
  for (const auto& entry : fs::directory_iterator(xdg + "/quorl")) {
    copies += entry.path().extension() == ".cache";
  }
  EXPECT_EQ(copies, 1u);
  SpoilDictionaryKeepingItsStamp(dir);
  EXPECT_EQ(CutWith(dir), expected);
  unsetenv("XDG_CACHE_HOME");
}

TEST(LexiconCacheTest, RefusesACopyOfOtherFilesOrAnotherFolder) {
  std::string dir = CopyFixtureData("cache_keys");
  lexical::DataStamps stamps;
  std::string error;
  ASSERT_EQ(lexical::StampDataFiles(dir, &stamps, &error), Status::kOk) << error;
  lexical::LexiconModel model;
  ASSERT_EQ(lexical::LexiconModel::Compile(dir, &model, &error), Status::kOk) << error;
  const std::string bytes = lexical::LexiconCache(dir, stamps).Serialize(model);
  lexical::LexiconModel restored;
  EXPECT_TRUE(lexical::LexiconCache(dir, stamps).Deserialize(bytes, &restored));

  lexical::DataStamps touched = stamps;
  touched[lexical::kPossegEmitFile].mtime_ns += 1;
  EXPECT_FALSE(lexical::LexiconCache(dir, touched).Deserialize(bytes, &restored));
  lexical::DataStamps resized = stamps;
  resized[lexical::kDictFile].size += 1;
  EXPECT_FALSE(lexical::LexiconCache(dir, resized).Deserialize(bytes, &restored));
  std::string other = CopyFixtureData("cache_keys_other");
  EXPECT_FALSE(lexical::LexiconCache(other, stamps).Deserialize(bytes, &restored));
}

// Damage that keeps the checksum right (as a bug in the writer would) is
// caught by the structural checks, or leaves a model that still stays in
// bounds on any input; ASan builds make the second half of that visible.
TEST(LexiconCacheTest, DamagedModelsAreRefusedOrHarmless) {
  std::string error;
  lexical::LexiconModel model;
  ASSERT_EQ(lexical::LexiconModel::Compile(testing::FixtureDataDir(), &model, &error),
            Status::kOk)
      << error;
  lexical::BinaryWriter out;
  model.Save(&out);
  const std::string good = out.bytes();

  std::mt19937 random(7);
  // Half the damage lands in the first bytes (tags, the dictionary's edges
  // and scores), where much of it still passes the checks.
  std::uniform_int_distribution<size_t> anywhere(0, good.size() - 1), early(0, 4095);
  std::uniform_int_distribution<int> bit(0, 7), flips(1, 3), symbol(0, lexical::kSymbolCount - 1);
  int refused = 0;
  for (int round = 0; round < 1000; ++round) {
    std::string bad = good;
    for (int i = flips(random); i > 0; --i) {
      size_t at = round % 2 ? anywhere(random) : early(random) % good.size();
      bad[at] ^= static_cast<char>(1 << bit(random));
    }
    lexical::BinaryReader in(bad);
    lexical::LexiconModel damaged;
    if (!lexical::LexiconModel::Restore(&in, &damaged)) {
      ++refused;
      continue;
    }
    lexical::BlockScratch scratch;
    std::vector<lexical::WordPiece> pieces;
    for (int text = 0; text < 20; ++text) {
      std::vector<lexical::Symbol> block;
      for (int i = 1 + text; i > 0; --i) {
        block.push_back(static_cast<lexical::Symbol>(std::max(1, symbol(random))));
      }
      std::vector<lexical::PrefixDictionary::Code> codes;
      for (lexical::Symbol s : block) codes.push_back(damaged.dict.CodeOf(s));
      pieces.clear();
      lexical::CutBlock(damaged, block.data(), codes.data(), static_cast<uint32_t>(block.size()), 0,
                        &scratch, &pieces);
      ASSERT_FALSE(pieces.empty());
      ASSERT_EQ(pieces.back().end, block.size());
      for (const auto& p : pieces) ASSERT_LT(p.tag, damaged.tags.size());
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace quorl
