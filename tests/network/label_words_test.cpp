// Labels read back into words and entities as jieba's paddle mode does.
#include "engine/network/label_words.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quorl {
namespace {

constexpr char kTags[] = "0\tn-B\n1\tn-I\n2\tPER-B\n3\tPER-I\n4\tLOC-B\n5\tLOC-I\n6\tO\n7\tTIME-B\n";

// "abc/n d/PER": characters as letters of the alphabet, words with their tags.
std::string Dump(const std::vector<LabelWord>& words) {
  std::string out;
  for (const LabelWord& w : words) {
    if (!out.empty()) out += ' ';
    for (size_t t = w.begin; t < w.end; ++t) out += static_cast<char>('a' + t);
    out += '/';
    out += w.tag;
  }
  return out;
}

std::vector<uint8_t> Labels(const LabelSet& set, const std::string& names) {
  std::vector<uint8_t> labels;
  std::istringstream in(names);
  std::string name;
  while (in >> name) labels.push_back(static_cast<uint8_t>(set.Find(name)));
  return labels;
}

// Word starts and tags, including label sequences a CRF could give but that
// break the B/I pattern.
TEST(LabelWordsTest, DecodesAsPaddleMode) {
  LabelSet set;
  std::string why;
  ASSERT_EQ(set.Parse(kTags, 8, &why), Status::kOk) << why;
  struct Row {
    const char* name;
    const char* labels;
    const char* words;
    const char* entities;
  } rows[] = {
      {"empty", "", "", ""},
      {"one word", "n-B n-I n-I", "abc/n", ""},
      {"B starts a word", "n-B n-I PER-B PER-I", "ab/n cd/PER", "cd/PER"},
      {"I of another kind continues", "PER-B LOC-I n-I", "abc/PER", "abc/PER"},
      {"first character starts even on I", "n-I n-I PER-B", "ab/n c/PER", "c/PER"},
      {"O after non-O starts a word", "n-B O O", "a/n bc/O", ""},
      {"O after O continues", "O O O", "abc/O", ""},
      {"I after O continues the O word", "O n-I LOC-B", "ab/O c/LOC", "c/LOC"},
      {"first label O", "O PER-B", "a/O b/PER", "b/PER"},
      {"B after B", "LOC-B LOC-B TIME-B", "a/LOC b/LOC c/TIME", "a/LOC b/LOC c/TIME"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + ": " + row.labels);
    const std::vector<uint8_t> labels = Labels(set, row.labels);
    EXPECT_EQ(Dump(DecodeLabelWords(labels.data(), labels.size(), set)), row.words);
    EXPECT_EQ(Dump(DecodeLabelEntities(labels.data(), labels.size(), set)), row.entities);
  }
}

}  // namespace
}  // namespace quorl
