// quorl's own pieces: the stream cut into blocks of whole lines (long lines
// between characters, after a sentence end where there is one), the
// stream's one encoding, and parses made trees.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/quorl/dependency_tree.h"
#include "tools/quorl/text_stream.h"

namespace quorl_cli {
namespace {

// The GBK texts are spelled as bytes because the plain literals in this test are used as UTF-8.
constexpr char kGbkAh[] = "\xB0\xA1";          // 啊
constexpr char kGbkWideThree[] = "\xA3\xB3";   // ３, whose bytes after 啊 read A1 A3 like 。
constexpr char kGbkFullStop[] = "\xA1\xA3";    // 。
constexpr char kGbkMiddle[] = "\xD6\xD0";      // 中

// The blocks of `input` read with blocks of block_bytes, as one string:
// blocks joined by |, ~ where a block starts or ends inside a line, \n
// spelled out. The stream's encoding in *encoding.
std::string Blocks(const std::string& input, size_t block_bytes, std::string* encoding = nullptr) {
  // mkstemp writes the name it chose over the X's, so this must be a writable array; the same name
  // removes the file at the end.
  char name[] = "stream-XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  // Writing left the file offset at the end, where a reader would find nothing.
  lseek(fd, 0, SEEK_SET);
  // No encoding is given, so the stream has to decide it from the bytes.
  TextStream stream(fd, std::nullopt, block_bytes);
  std::string dump;
  Block block;
  std::string error;
  // The sum of the sizes so far. Each block must start exactly there, which rules out gaps and
  // overlaps between blocks.
  uint64_t offset = 0;
  // Any result but a block ends the loop; the total checked after it shows whether the whole input
  // came out.
  while (stream.Next(&block, &error) == TextStream::Result::kBlock) {
    EXPECT_EQ(block.offset, offset);
    offset += block.text.size();
    if (!dump.empty()) dump += '|';
    if (block.continues_line) dump += '~';
    for (char c : block.text) dump += c == '\n' ? std::string("\\n") : std::string(1, c);
    if (block.line_goes_on) dump += '~';
  }
  EXPECT_EQ(offset, input.size());
  // Asked only after the last block, as the text that decides the encoding may come late in the
  // stream.
  if (encoding != nullptr) *encoding = stream.encoding() == quorl::Encoding::kUtf8 ? "utf-8" : "gbk";
  close(fd);
  std::remove(name);
  return dump;
}

TEST(TextStreamTest, CutsBlocksAtLineEndsAndLongLinesBetweenCharacters) {
  // The bytes are B0 A1 A3 B3, so a plain byte search finds A1 A3 at offset 1, across the two
  // characters.
  const std::string ah3 = std::string(kGbkAh) + kGbkWideThree;
  struct Row {
    const char* name;
    std::string input;
    size_t block_bytes;
    std::string blocks;
  };
  // With 5 bytes a second line of 3 does not fit (3 + 3 = 6), with 8 it does, but a third (9) does
  // not. The long line with 。 has 25 bytes: the cut falls after byte 9, though 16 would fit, and
  // the 16 left fill one block exactly. Without 。, 8 bytes hold two characters of 3 bytes. In the
  // first GBK row the two blocks of 8 use up the text, so the line end comes alone.
  const std::vector<Row> rows = {
      {"a line a block", "ab\ncd\nef\n", 5, "ab\\n|cd\\n|ef\\n"},
      {"as many lines as fit", "ab\ncd\nef\n", 8, "ab\\ncd\\n|ef\\n"},
      {"the last line without its end", "ab\ncd", 8, "ab\\n|cd"},
      {"nothing", "", 8, ""},
      {"a long line cut after its sentence end", "一二。三四五六七\n", 16, "一二。~|~三四五六七\\n"},
      {"a long line without sentence ends cut between characters", "一二三四五六七\n", 8,
       "一二~|~三四~|~五六~|~七\\n"},
      {"GBK cut between characters, not at bytes that only look like 。", ah3 + ah3 + ah3 + ah3 + "\n", 8,
       ah3 + ah3 + "~|~" + ah3 + ah3 + "~|~\\n"},
      {"GBK cut after a real 。", std::string(kGbkMiddle) + kGbkFullStop + kGbkMiddle + kGbkMiddle + kGbkMiddle + "\n", 8,
       std::string(kGbkMiddle) + kGbkFullStop + "~|~" + kGbkMiddle + kGbkMiddle + kGbkMiddle + "\\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Blocks(row.input, row.block_bytes), row.blocks);
  }
}

TEST(TextStreamTest, DecidesTheEncodingOnceOnTheFirstTextOutsideAscii) {
  struct Row {
    const char* name;
    std::string input;
    const char* encoding;
  };
  // Blocks of 4 bytes make "abc\n" and "def\n" blocks of their own, so the stream has handed out
  // ASCII before it meets the deciding text. The last two rows then bring text of the other
  // encoding, which must not change the decision.
  const std::vector<Row> rows = {
      {"ASCII only", "abc\ndef\n", "utf-8"},
      {"UTF-8 after ASCII blocks", "abc\ndef\n北京\n", "utf-8"},
      {"GBK after ASCII blocks", std::string("abc\ndef\n") + kGbkMiddle + "\n", "gbk"},
      {"UTF-8 first, then a byte UTF-8 has not", "北京\nab\n\xD6\xD0\n", "utf-8"},
      {"GBK first, then text that reads as UTF-8", std::string(kGbkMiddle) + "\n北京\n", "gbk"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string encoding;
    // Only the encoding is compared here, but the offset and size checks inside Blocks still run.
    Blocks(row.input, 4, &encoding);
    EXPECT_EQ(encoding, row.encoding);
  }
}

// Each head is followed by a blank, so an empty tree gives "| moved" with nothing before it.
std::string Dump(const std::vector<int>& heads, const std::vector<int>& moved) {
  std::string dump;
  for (int head : heads) dump += std::to_string(head) + " ";
  dump += "| moved";
  for (int word : moved) dump += " " + std::to_string(word);
  return dump;
}

TEST(MakeTreeTest, KeepsATreeAndMendsWhatIsNone) {
  struct Row {
    const char* name;
    std::vector<int> heads;
    std::string tree;
  };
  // Heads count words from 0 and -1 marks the root. In {1, -1, 7, -5} both 7 and -5 are no word of
  // the four, so words 2 and 3 go under the root, word 1. In {-1, 2, 1, 2} words 1 and 2 form a
  // cycle: word 1, met first, goes under the root 0, while 2 keeps head 1 and 3 keeps head 2.
  // `moved` lists just the words whose head changed.
  const Row rows[] = {
      {"a tree stays", {1, -1, 1, 2}, "1 -1 1 2 | moved"},
      {"one word", {-1}, "-1 | moved"},
      {"no words", {}, "| moved"},
      {"a second root goes under the first", {1, -1, -1}, "1 -1 1 | moved 2"},
      {"no root: the first word becomes it", {1, 0}, "-1 0 | moved 0"},
      {"a head out of range", {1, -1, 7, -5}, "1 -1 1 1 | moved 2 3"},
      {"a word its own head", {1, -1, 2}, "1 -1 1 | moved 2"},
      {"a cycle beside the root is cut where it is entered", {-1, 2, 1, 2}, "-1 0 1 2 | moved 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<int> moved;
    const std::vector<int> tree = MakeTree(row.heads, &moved);
    EXPECT_EQ(Dump(tree, moved), row.tree);
  }
}

}  // namespace
}  // namespace quorl_cli
