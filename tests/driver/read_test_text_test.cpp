// ReadTestText: what g_text holds for each shape of test.txt.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver_tests.h"
#include "driver/globals.h"
#include "tests/support/files.h"
#include "tests/support/scratch_test.h"

namespace {

constexpr char kZhongGuo[] = "\xD6\xD0\xB9\xFA";  // GBK for "China"

struct Case {
  const char* name;
  // A std::string, not a C string, so that a row can hold a zero byte: the explicit length 4 keeps
  // all of "a\0b\n", which would otherwise end after the a.
  std::string file;
  // Differs from `file` only where the last line lacks its newline: the 7 bytes "one\ntwo" become
  // 8, while an empty file has no line to end and stays empty.
  std::string text;
};

class ReadTestTextTest : public quorl::testing::ScratchTest {};

// Every line gets exactly one '\n'; nothing else changes.
TEST_F(ReadTestTextTest, LinesAndNewlines) {
  const Case cases[] = {
      {"last line without newline", "one\ntwo", "one\ntwo\n"},
      {"last line with newline", "one\ntwo\n", "one\ntwo\n"},
      {"blank line in the middle", "one\n\ntwo\n", "one\n\ntwo\n"},
      {"empty file", "", ""},
      {"only a newline", "\n", "\n"},
      {"carriage returns are kept", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"zero byte is stored", std::string("a\0b\n", 4), std::string("a\0b\n", 4)},
      {"GBK bytes untouched", std::string(kZhongGuo) + "\n" + kZhongGuo,
       std::string(kZhongGuo) + "\n" + kZhongGuo + "\n"},
      {"long line", std::string(100000, 'x'), std::string(100000, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quorl::testing::WriteFile("test.txt", c.file);
    // g_text is a global that outlives the row; without this, text left by one row could mix into
    // the next one's result.
    g_text.clear();
    // 0 is expected for the empty file too: having no text does not count as a failure.
    EXPECT_EQ(ReadTestText(), 0);
    EXPECT_EQ(g_text, c.text);
  }
  g_text.clear();
}

}  // namespace
