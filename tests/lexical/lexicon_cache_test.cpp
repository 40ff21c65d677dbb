// The compiled copy of the data: used when trusted and current, rebuilt when
// corrupt, stale, oversized, untrusted or in the way, never written through a
// link, and never trusted blindly: no damage to its bytes can make the
// segmenter read out of bounds.
#include "engine/lexical/lexicon_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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
constexpr char kCopyName[] = "/quorl_lexicon.cache";

std::string CutWith(const std::string& dir) {
  std::string error;
  std::unique_ptr<Lexicon> lexicon;
  EXPECT_EQ(Lexicon::Load(dir, &lexicon, &error), Status::kOk) << error;
  return lexicon ? Dump(kSentence, lexicon->Segment(kSentence, Encoding::kUtf8)) : "";
}

// The tag CutWith gives 清华大学: "nt" from the sources, "XX" from a
// doctored copy.
std::string TagOfTheUniversity(const std::string& dir) {
  const std::string cut = CutWith(dir);
  const std::string word = "清华大学/";
  const size_t at = cut.find(word);
  return at == std::string::npos ? cut : cut.substr(at + word.size(), 2);
}

// A copy that is current for dir in every way but says "XX" where the
// sources say "nt": what someone could plant, and what shows that a copy
// was read.
std::string DoctoredCopy(const std::string& dir) {
  std::string error;
  uint64_t key;
  EXPECT_EQ(lexical::KeyDataFiles(dir, &key, &error), Status::kOk) << error;
  lexical::LexiconModel model;
  EXPECT_EQ(lexical::LexiconModel::Compile(dir, &model, &error), Status::kOk) << error;
  std::vector<std::string> names = model.tags.names();
  for (std::string& name : names) {
    if (name == "nt") name = "XX";
  }
  EXPECT_TRUE(model.tags.Assign(names));
  return lexical::LexiconCache(dir, key).Serialize(model);
}

// A scratch per-user cache folder for the rest of the test.
std::string UseScratchUserCache(const std::string& name) {
  const std::string xdg = testing::ScratchPath(name);
  fs::remove_all(xdg);
  EXPECT_EQ(setenv("XDG_CACHE_HOME", xdg.c_str(), 1), 0);
  return xdg;
}

std::string UserCopy(const std::string& xdg) {
  if (!fs::exists(xdg + "/quorl")) return "";
  for (const auto& entry : fs::directory_iterator(xdg + "/quorl")) {
    if (entry.path().extension() == ".cache") return entry.path().string();
  }
  return "";
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(LexiconCacheTest, IsWrittenBesideTheDataAndUsedNextTime) {
  UseScratchUserCache("xdg_beside");
  const std::string dir = CopyFixtureData("cache_used");
  EXPECT_EQ(TagOfTheUniversity(dir), "nt");
  ASSERT_TRUE(fs::exists(dir + kCopyName));
  EXPECT_EQ(ModeOf(dir + kCopyName), 0644u);
  WriteFile(dir + kCopyName, DoctoredCopy(dir));
  EXPECT_EQ(TagOfTheUniversity(dir), "XX");
  unsetenv("XDG_CACHE_HOME");
}

TEST(LexiconCacheTest, ABadCopyIsRebuilt) {
  UseScratchUserCache("xdg_bad");
  const std::string dir = CopyFixtureData("cache_corrupt");
  const std::string expected = CutWith(dir);
  const std::string path = dir + kCopyName;
  const std::string good = ReadFile(path);
  ASSERT_GT(good.size(), 200u);
  const auto flip = [&](size_t at) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x5A);
    return bad;
  };
  const auto sized = [&](uint64_t size) {
    return [&path, size] {
      WriteFile(path, "");
      ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
    };
  };
  uint64_t claimed_payload = good.size() + 1;  // the payload size field, one too many
  std::string bigger = good;
  std::memcpy(bigger.data() + 32, &claimed_payload, 8);
  const struct {
    const char* name;
    std::function<void()> make;
  } kCases[] = {
      {"empty", [&] { WriteFile(path, ""); }},
      {"garbage", [&] { WriteFile(path, std::string(good.size(), '\x7F')); }},
      {"magic", [&] { WriteFile(path, flip(0)); }},
      {"format version", [&] { WriteFile(path, flip(8)); }},
      {"source key", [&] { WriteFile(path, flip(24)); }},
      {"recorded folder", [&] { WriteFile(path, flip(56)); }},
      {"a byte of the payload", [&] { WriteFile(path, flip(good.size() / 2)); }},
      {"the last byte", [&] { WriteFile(path, flip(good.size() - 1)); }},
      {"cut in half", [&] { WriteFile(path, good.substr(0, good.size() / 2)); }},
      {"one byte short", [&] { WriteFile(path, good.substr(0, good.size() - 1)); }},
      {"one byte more", [&] { WriteFile(path, good + '\0'); }},
      {"a payload size the file does not hold", [&] { WriteFile(path, bigger); }},
      // Sparse: costs no disk, and must cost no memory or time either.
      {"100 GB", sized(uint64_t{100} << 30)},
      {"just past 256 MiB", sized((uint64_t{256} << 20) + 1)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_EQ(CutWith(dir), expected);
    EXPECT_TRUE(ReadFile(path) == good) << "not rebuilt";
  }
  unsetenv("XDG_CACHE_HOME");
}

TEST(LexiconCacheTest, GoesToTheUserCacheWhenTheDataFolderTakesNone) {
  const std::string dir = CopyFixtureData("cache_elsewhere");
  fs::create_directory(dir + kCopyName);  // in the way of the file
  const std::string xdg = UseScratchUserCache("xdg");
  EXPECT_EQ(TagOfTheUniversity(dir), "nt");
  const std::string copy = UserCopy(xdg);
  ASSERT_NE(copy, "");
  EXPECT_EQ(ModeOf(xdg), 0700u);
  EXPECT_EQ(ModeOf(xdg + "/quorl"), 0700u);
  EXPECT_EQ(ModeOf(copy), 0644u);
  WriteFile(copy, DoctoredCopy(dir));
  EXPECT_EQ(TagOfTheUniversity(dir), "XX");
  unsetenv("XDG_CACHE_HOME");
}

TEST(LexiconCacheTest, RefusesACopyOfOtherSourcesOrAnotherFolder) {
  const std::string dir = CopyFixtureData("cache_keys");
  uint64_t key;
  std::string error;
  ASSERT_EQ(lexical::KeyDataFiles(dir, &key, &error), Status::kOk) << error;
  lexical::LexiconModel model;
  ASSERT_EQ(lexical::LexiconModel::Compile(dir, &model, &error), Status::kOk) << error;
  const std::string bytes = lexical::LexiconCache(dir, key).Serialize(model);
  lexical::LexiconModel restored;
  EXPECT_TRUE(lexical::LexiconCache(dir, key).Deserialize(bytes, &restored));
  EXPECT_FALSE(lexical::LexiconCache(dir, key + 1).Deserialize(bytes, &restored));
  const std::string other = CopyFixtureData("cache_keys_other");
  EXPECT_FALSE(lexical::LexiconCache(other, key).Deserialize(bytes, &restored));
}

// Edits that keep a file's size and restore its time, as cp -p, rsync -t,
// tar and dpkg leave them, still make the copy stale.
TEST(LexiconCacheTest, AnEditKeepingSizeAndTimeMakesTheCopyStale) {
  UseScratchUserCache("xdg_stale");
  const std::string dir = CopyFixtureData("cache_stale");
  EXPECT_EQ(TagOfTheUniversity(dir), "nt");
  ASSERT_TRUE(fs::exists(dir + kCopyName));
  const std::string path = dir + "/dict.txt";
  const auto stamp = fs::last_write_time(path);
  std::string text = ReadFile(path);
  const size_t at = text.find("清华大学 200 nt");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::string("清华大学 200 nt").size(), "清华大学 200 zz");
  WriteFile(path, text);
  fs::last_write_time(path, stamp);
  EXPECT_EQ(TagOfTheUniversity(dir), "zz");
  unsetenv("XDG_CACHE_HOME");
}

// A copy, or its folder, that another user owns or could have written is
// no copy; a link in its place is neither read nor written through.
TEST(LexiconCacheTest, OnlyACopyOnlyWeCouldHaveWrittenIsTrusted) {
  const bool root = geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* name;
    bool needs_root;
    // Changes the folder dir holding a doctored copy; returns the file a
    // link points at, if any, which must keep its bytes.
    std::function<std::string(const std::string& dir)> spoil;
    const char* expected_tag;
  };
  const Case kCases[] = {
      {"ours, 0644", false, [](const std::string&) { return std::string(); }, "XX"},
      {"owned by another user", true,
       [&](const std::string& dir) {
         EXPECT_EQ(chown((dir + kCopyName).c_str(), kNobody, kNobody), 0);
         return std::string();
       },
       "nt"},
      {"group may write it", false,
       [](const std::string& dir) {
         EXPECT_EQ(chmod((dir + kCopyName).c_str(), 0664), 0);
         return std::string();
       },
       "nt"},
      {"others may write it", false,
       [](const std::string& dir) {
         EXPECT_EQ(chmod((dir + kCopyName).c_str(), 0646), 0);
         return std::string();
       },
       "nt"},
      {"a link to a good copy", false,
       [](const std::string& dir) {
         const std::string target = dir + "/elsewhere.bin";
         fs::rename(dir + kCopyName, target);
         fs::create_symlink(target, dir + kCopyName);
         return target;
       },
       "nt"},
      {"folder owned by another user", true,
       [&](const std::string& dir) {
         EXPECT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
         return std::string();
       },
       "nt"},
      {"group may write the folder", false,
       [](const std::string& dir) {
         EXPECT_EQ(chmod(dir.c_str(), 0775), 0);
         return std::string();
       },
       "nt"},
      {"others may write the folder", false,
       [](const std::string& dir) {
         EXPECT_EQ(chmod(dir.c_str(), 0757), 0);
         return std::string();
       },
       "nt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && !root) continue;  // only root can give a file away
    UseScratchUserCache("xdg_trust");
    const std::string dir = CopyFixtureData("cache_trust");
    EXPECT_EQ(chmod(dir.c_str(), 0755), 0);
    const std::string doctored = DoctoredCopy(dir);
    WriteFile(dir + kCopyName, doctored);
    EXPECT_EQ(chmod((dir + kCopyName).c_str(), 0644), 0);
    const std::string linked = c.spoil(dir);
    EXPECT_EQ(TagOfTheUniversity(dir), c.expected_tag);
    if (!linked.empty()) {
      EXPECT_TRUE(fs::is_symlink(dir + kCopyName));
      EXPECT_TRUE(ReadFile(linked) == doctored) << "written through the link";
    }
    EXPECT_EQ(chown(dir.c_str(), geteuid(), getegid()), 0);
    EXPECT_EQ(chmod(dir.c_str(), 0755), 0);
  }
  unsetenv("XDG_CACHE_HOME");
}

// A per-user cache folder someone else could write is neither read nor
// written, and a link in place of the quorl folder is not followed.
TEST(LexiconCacheTest, AnUntrustedUserCacheFolderIsNotUsed) {
  const struct {
    const char* name;
    std::function<void(const std::string& quorl)> spoil;
  } kCases[] = {
      {"others may write it", [](const std::string& quorl) { fs::create_directories(quorl);
                                                             chmod(quorl.c_str(), 0777); }},
      {"a link to a folder", [](const std::string& quorl) {
         fs::create_directories(quorl + ".real");
         chmod((quorl + ".real").c_str(), 0700);
         fs::create_directory_symlink(quorl + ".real", quorl);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string xdg = UseScratchUserCache("xdg_untrusted");
    const std::string dir = CopyFixtureData("cache_user_untrusted");
    fs::create_directory(dir + kCopyName);  // in the way of the copy beside the data
    c.spoil(xdg + "/quorl");
    EXPECT_EQ(TagOfTheUniversity(dir), "nt");
    size_t copies = 0;
    for (const std::string& folder : {xdg + "/quorl", xdg + "/quorl.real"}) {
      if (!fs::exists(folder)) continue;
      for (const auto& entry : fs::directory_iterator(folder)) copies += entry.is_regular_file();
    }
    EXPECT_EQ(copies, 0u);
  }
  unsetenv("XDG_CACHE_HOME");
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
  // Half the damage lands in the first bytes (tags, the dictionary's codes
  // and cells), where much of it still passes the checks.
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
