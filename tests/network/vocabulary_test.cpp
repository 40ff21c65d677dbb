// The input side of the network: untrained characters, word.dic and tag.dic.
#include <gtest/gtest.h>

#include <string>

#include "engine/network/char_mapping.h"
#include "engine/network/char_vocabulary.h"
#include "engine/network/label_set.h"

namespace quorl {
namespace {

// Each untrained character reads as the trained one it stands for.
TEST(CharMappingTest, MapsUntrainedCharacters) {
  struct Row {
    char32_t in, out;
  } rows[] = {
      // Full-width ASCII forms, at both ends of the block and inside it.
      {0xFF01, U'!'}, {0xFF5E, U'~'}, {0xFF10, U'0'}, {0xFF41, U'a'},
      // Full-width capitals become small letters too.
      {0xFF21, U'a'}, {0xFF3A, U'z'},
      {U'A', U'a'}, {U'Z', U'z'}, {0x3000, U' '},
      {0x3002, U'.'}, {0x3001, U','},
      {0x201C, U'"'}, {0x201D, U'"'}, {0x300C, U'"'}, {0x300D, U'"'}, {0x300E, U'"'}, {0x300F, U'"'},
      {0x2018, U'\''}, {0x2019, U'\''},
      {0x3010, U'['}, {0x3011, U']'}, {0x3016, U'['}, {0x3017, U']'},
      {0x3008, U'<'}, {0x3009, U'>'},
      {0x3014, U'('}, {0x3015, U')'}, {0xFE59, U'('}, {0xFE5A, U')'},
      {0x2014, U'-'}, {0x2010, U'-'}, {0x2236, U':'}, {0xFE55, U':'},
      {0x2026, U'.'}, {0xFE52, U'.'}, {0xFE50, U','}, {0xFE51, U','},
      {0xFE54, U';'}, {0xFE56, U'?'}, {0xFE57, U'!'},
      // Left alone: just outside the full-width block, ASCII, CJK, the rest.
      {0xFF00, 0xFF00}, {0xFF5F, 0xFF5F}, {U'a', U'a'}, {U'@', U'@'}, {U'[', U'['},
      {0x4E2D, 0x4E2D}, {0x300A, 0x300A}, {0x2015, 0x2015}, {0x1F600, 0x1F600},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(static_cast<uint32_t>(row.in)));
    EXPECT_EQ(static_cast<uint32_t>(MapUntrainedChar(row.in)), static_cast<uint32_t>(row.out));
  }
}

// Look-ups go through the mapping and fall back on the OOV row.
TEST(CharVocabularyTest, LooksUpMappedCharacters) {
  CharVocabulary vocab;
  std::string why;
  ASSERT_EQ(vocab.Parse("0\ta\n1\t.\n2\t\xE4\xB8\xAD\n3\tOOV_NUM\n4\t\xF0\x9F\x98\x80\n9\tOOV\n", 10, &why),
            Status::kOk)
      << why;
  EXPECT_EQ(vocab.Id(U'a'), 0u);
  EXPECT_EQ(vocab.Id(U'A'), 0u);
  EXPECT_EQ(vocab.Id(0xFF21), 0u);
  EXPECT_EQ(vocab.Id(0x3002), 1u);
  EXPECT_EQ(vocab.Id(0x4E2D), 2u);
  EXPECT_EQ(vocab.Id(0x1F600), 4u);
  EXPECT_EQ(vocab.Id(U'b'), 9u);
  EXPECT_EQ(vocab.Id(0x10FFFF), 9u);
  EXPECT_EQ(vocab.Id(0xFFFFFFFF), 9u);
}

// One refusal per kind of bad line, naming the line.
TEST(CharVocabularyTest, RefusesBadFiles) {
  struct Row {
    const char* name;
    std::string text;
    const char* why;
  } rows[] = {
      {"no tab", "0 a\n1\tOOV\n", "line 1: expected one tab"},
      {"two tabs", "0\ta\t\n1\tOOV\n", "line 1: expected one tab"},
      {"id not a number", "x\ta\n1\tOOV\n", "line 1: bad id"},
      {"empty id", "\ta\n1\tOOV\n", "line 1: bad id"},
      {"id beyond the rows", "0\ta\n10\tOOV\n", "line 2: id 10 beyond the embedding's rows"},
      {"id repeated", "0\ta\n0\tb\n1\tOOV\n", "line 2: id 0 repeated"},
      {"character repeated", "0\ta\n1\ta\n2\tOOV\n", "line 2: character repeated"},
      {"empty entry", "0\t\n1\tOOV\n", "line 1: bad entry"},
      {"invalid UTF-8", "0\t\xFF\n1\tOOV\n", "line 1: bad entry"},
      {"no OOV", "0\ta\n", "no OOV entry"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CharVocabulary vocab;
    std::string why;
    EXPECT_EQ(vocab.Parse(row.text, 10, &why), Status::kPassUnavailable);
    EXPECT_EQ(why, row.why);
  }
}

// Prefixes and kinds of labels; bad files refused.
TEST(LabelSetTest, ParsesAndRefuses) {
  LabelSet set;
  std::string why;
  ASSERT_EQ(set.Parse("2\tO\n0\tn-B\n1\tPER-I\n", 3, &why), Status::kOk) << why;
  EXPECT_EQ(set.Name(0), "n-B");
  EXPECT_EQ(set.Prefix(0), "n");
  EXPECT_EQ(set.Prefix(1), "PER");
  EXPECT_EQ(set.Prefix(2), "O");
  EXPECT_TRUE(set.IsBegin(0));
  EXPECT_FALSE(set.IsBegin(1));
  EXPECT_TRUE(set.IsOutside(2));
  EXPECT_EQ(set.Find("PER-I"), 1u);
  EXPECT_EQ(set.Find("PER-B"), 3u);
  struct Row {
    const char* name;
    std::string text;
    const char* why;
  } rows[] = {
      {"too few", "0\tO\n1\tn-B\n", "2 labels, expected 3"},
      {"id beyond", "0\tO\n1\tn-B\n3\tn-I\n", "line 3: id beyond the emission's width"},
      {"id repeated", "0\tO\n1\tn-B\n1\tn-I\n", "line 3: id repeated"},
      {"no O", "0\tv-B\n1\tn-B\n2\tn-I\n", "no O label"},
      {"bad suffix", "0\tO\n1\tn-X\n2\tn-I\n", "line 2: bad label name"},
      {"no prefix", "0\tO\n1\t-B\n2\tn-I\n", "line 2: bad label name"},
      {"no tab", "0 O\n1\tn-B\n2\tn-I\n", "line 1: expected id<TAB>name"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LabelSet bad;
    EXPECT_EQ(bad.Parse(row.text, 3, &why), Status::kPassUnavailable);
    EXPECT_EQ(why, row.why);
  }
}

}  // namespace
}  // namespace quorl
