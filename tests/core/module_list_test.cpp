// The module list: names, comments, blanks, and the one-line messages for bad lists.
#include "engine/core/module_list.h"

#include <gtest/gtest.h>

#include <string>

namespace quorl {
namespace {

// Stands in for the set of real modules, passed to the parser and the file reader as a callback.
// The match is exact and case-sensitive, so "splitsentence" and "NER" count as unknown in the rows
// below.
bool Known(std::string_view name) { return name == "SplitSentence" || name == "OSKEN"; }

std::string Names(const std::vector<ModuleEntry>& modules) {
  std::string out;
  for (const ModuleEntry& module : modules)
    out += module.name + "@" + std::to_string(module.line) + " ";
  return out;
}

TEST(ModuleListTest, ReadsNamesInOrder) {
  struct Case {
    const char* name;
    const char* text;
    const char* modules;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"one name", "SplitSentence", "SplitSentence@1 "},
      {"in order, repeats kept", "OSKEN\nSplitSentence\nOSKEN\n",
       "OSKEN@1 SplitSentence@2 OSKEN@3 "},
      {"comments and blank lines", "# passes\n\n  \nSplitSentence # first\n#OSKEN\n",
       "SplitSentence@4 "},
      {"blanks and CRLF around names", " \tSplitSentence \r\n\tOSKEN\r\n",
       "SplitSentence@1 OSKEN@2 "},
      {"comment glued to a name", "OSKEN#x", "OSKEN@1 "},
      // Former fault: a byte-order mark made the first name unknown.
      {"UTF-8 byte-order mark", "\xEF\xBB\xBFSplitSentence\nOSKEN\n", "SplitSentence@1 OSKEN@2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ModuleEntry> modules;
    std::string error;
    // A failed parse ends the whole test here, printing the parser's message, so later rows do not
    // run.
    ASSERT_EQ(ParseModuleList(c.text, "list.conf", &Known, &modules, &error), Status::kOk) << error;
    EXPECT_EQ(Names(modules), c.modules);
  }
}

TEST(ModuleListTest, RejectsBadLinesInOneLine) {
  struct Case {
    const char* name;
    // A std::string rather than a char pointer, because the zero-byte row must keep its sixth
    // byte; a pointer would end the text at "OSKEN".
    std::string text;
    std::string error;
  };
  // Long names are quoted up to 64 bytes, followed by the full size: 100 bytes of A show as 64,
  // and 10 << 20 bytes of B are reported as 10485760.
  const Case cases[] = {
      {"unknown name", "SplitSentence\n\nFOO\n", "list.conf:3: unknown module \"FOO\""},
      {"case matters", "splitsentence", "list.conf:1: unknown module \"splitsentence\""},
      {"two names on a line", "SplitSentence  OSKEN NER",
       "list.conf:1: more than one module on a line: \"OSKEN\""},
      {"control bytes shown as hex", "OS\x01KEN\n", "list.conf:1: unknown module \"OS\\x01KEN\""},
      {"quote in a name", "A\"B", "list.conf:1: unknown module \"A\\x22B\""},
      {"zero byte", std::string("OSKEN\0", 6), "list.conf:1: unknown module \"OSKEN\\x00\""},
      {"a mark after the first is no blank", "OSKEN\n\xEF\xBB\xBFNER",
       "list.conf:2: unknown module \"\\u{FEFF}NER\""},
      {"invisible characters shown", "OS\xE2\x80\x8BKEN\xC2\xA0",
       "list.conf:1: unknown module \"OS\\u{200B}KEN\\u{00A0}\""},
      {"invalid UTF-8 shown as hex", "OS\xFFKEN", "list.conf:1: unknown module \"OS\\xFFKEN\""},
      {"a long name is cut", std::string(100, 'A') + "\n",
       "list.conf:1: unknown module \"" + std::string(64, 'A') + "...\" (100 bytes in all)"},
      {"a long second name is cut", "OSKEN " + std::string(10 << 20, 'B'),
       "list.conf:1: more than one module on a line: \"" + std::string(64, 'B') +
           "...\" (10485760 bytes in all)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ModuleEntry> modules;
    std::string error;
    EXPECT_EQ(ParseModuleList(c.text, "list.conf", &Known, &modules, &error),
              Status::kBadModuleList);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(modules.empty());
  }
}

// A list that is not there says so; one that cannot be read, that.
TEST(ModuleListTest, UnreadableFileIsNamed) {
  std::vector<ModuleEntry> modules;
  std::string error;
  EXPECT_EQ(ReadModuleList("no-such.conf", &Known, &modules, &error), Status::kIoError);
  EXPECT_EQ(error, "no-such.conf: the module list is missing");
  // The current folder exists but is no readable list, so the status matches the missing file's
  // and the message alone tells them apart.
  EXPECT_EQ(ReadModuleList(".", &Known, &modules, &error), Status::kIoError);
  EXPECT_EQ(error, ".: cannot read the module list");
}

}  // namespace
}  // namespace quorl
