// The batch run: a good list runs and saves; a bad list, input or output
// gives one line on standard error and no output file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "analysis/quorl_dll.h"
#include "tests/support/files.h"
#include "tests/support/library_runs.h"
#include "tests/support/scratch_test.h"

namespace {

using quorl::testing::BatchRun;
using quorl::testing::FileExists;
using quorl::testing::ReadFile;
using quorl::testing::RunMain2;
using quorl::testing::WriteFile;

// GBK bytes, two per character, written as escapes so the input text does not depend on the
// encoding of this source file.
constexpr char kWo[] = "\xCE\xD2";    // 我
constexpr char kStop[] = "\xA1\xA3";  // 。

class Main2Test : public quorl::testing::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // The first line holds two sentences, each closed by a stop; the second holds one with no
    // stop. That gives the 2 paragraphs and 2 + 1 = 3 sentences the tests below count.
    WriteFile("test.txt", std::string(kWo) + kStop + kWo + kStop + "\n" + kWo + "\n");
    // BadRunsWriteNoOutput expects no out.xml, so none may exist beforehand. The result is ignored
    // because the file need not be there.
    std::remove("out.xml");
  }
};

TEST_F(Main2Test, RunsTheListedPassesAndSaves) {
  // A comment line, a blank line and a comment after a name must all be skipped, or the run would
  // not end with status 0.
  WriteFile("modules.conf", "# sentences only for now\n\nSplitSentence  # split\n");
  const BatchRun run = RunMain2("test.txt", "out.xml", "modules.conf");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.error, "");
  // Reading the saved file back makes it the current document, which the counts below describe.
  // Hence ASSERT: after a failed load they would say nothing about out.xml.
  ASSERT_EQ(KAVRO::CreateDOMFromXml("out.xml"), 0);
  EXPECT_EQ(KAVRO::CountParagraphInDocument(), 2);
  EXPECT_EQ(KAVRO::CountSentenceInDocument(), 3);
}

TEST_F(Main2Test, EmptyListSavesTheParagraphs) {
  // With only a comment in the list no pass runs, so the paragraphs come from loading the text and
  // the sentence count stays 0.
  WriteFile("modules.conf", "# nothing\n");
  ASSERT_EQ(RunMain2("test.txt", "out.xml", "modules.conf").status, 0);
  ASSERT_EQ(KAVRO::CreateDOMFromXml("out.xml"), 0);
  EXPECT_EQ(KAVRO::CountParagraphInDocument(), 2);
  EXPECT_EQ(KAVRO::CountSentenceInDocument(), 0);
}

// Each failure: non-zero, one line naming the file (and line and word), no output.
TEST_F(Main2Test, BadRunsWriteNoOutput) {
  struct Case {
    const char* name;
    const char* list;  // written to modules.conf unless null
    const char* input;
    const char* output;
    const char* modules;
    const char* message;
  };
  // Expected line numbers count blank and comment lines too: FOO after an empty second line is
  // reported at 3, and the OSKEN after "# again" at 4. In an order error the line in brackets is
  // that of the earlier module.
  const Case cases[] = {
      {"unknown module", "SplitSentence\n\nFOO\n", "test.txt", "out.xml", "modules.conf",
       "main2: modules.conf:3: unknown module \"FOO\"\n"},
      {"names are case-sensitive", "SplitSentence\nosken\n", "test.txt", "out.xml", "modules.conf",
       "main2: modules.conf:2: unknown module \"osken\"\n"},
      {"two names on a line", "SplitSentence NER\n", "test.txt", "out.xml", "modules.conf",
       "main2: modules.conf:1: more than one module on a line: \"NER\"\n"},
      {"missing list", nullptr, "test.txt", "out.xml", "missing.conf",
       "main2: missing.conf: the module list is missing\n"},
      {"a folder as the list", nullptr, "test.txt", "out.xml", ".",
       "main2: .: cannot read the module list\n"},
      // Former faults: a pass named after one that builds on it dropped that
      // one's results, and main2 still reported success.
      {"words after entities", "NER\nOSKEN\n", "test.txt", "out.xml", "modules.conf",
       "main2: modules.conf:2: module \"OSKEN\" comes after \"NER\" (line 1), which builds on "
       "it and would lose its results\n"},
      {"words after senses", "OSKEN\nWSD\n# again\nOSKEN\n", "test.txt", "out.xml",
       "modules.conf",
       "main2: modules.conf:4: module \"OSKEN\" comes after \"WSD\" (line 2), which builds on "
       "it and would lose its results\n"},
      {"sentences after everything", "OSKEN\nNER\nWSD\nSplitSentence\n", "test.txt", "out.xml",
       "modules.conf",
       "main2: modules.conf:4: module \"SplitSentence\" comes after \"OSKEN\" (line 1), which "
       "builds on it and would lose its results\n"},
      {"the parse after roles", "SRL\nGParser\n", "test.txt", "out.xml", "modules.conf",
       "main2: modules.conf:2: module \"GParser\" comes after \"SRL\" (line 1), which builds on "
       "it and would lose its results\n"},
      {"unreadable input", "SplitSentence\n", "missing.txt", "out.xml", "modules.conf",
       "main2: missing.txt: cannot read the input text\n"},
      // Former faults: a FIFO blocked the run forever, a device was read
      // to the size limit.
      {"a FIFO as the list", nullptr, "test.txt", "out.xml", "list.fifo",
       "main2: list.fifo: cannot read the module list\n"},
      {"a FIFO as the input", "SplitSentence\n", "input.fifo", "out.xml", "modules.conf",
       "main2: input.fifo: cannot read the input text\n"},
      {"a device as the input", "SplitSentence\n", "/dev/zero", "out.xml", "modules.conf",
       "main2: /dev/zero: cannot read the input text\n"},
      {"output folder missing", "SplitSentence\n", "test.txt", "no/such/out.xml", "modules.conf",
       "main2: no/such/out.xml: cannot write the document\n"},
  };
  // Nothing ever opens these pipes for writing, so a plain blocking open for reading would hang
  // the test instead of failing it.
  ASSERT_EQ(mkfifo("list.fifo", 0600), 0);
  ASSERT_EQ(mkfifo("input.fifo", 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null list leaves modules.conf as the previous case wrote it, which is harmless because
    // those cases pass another path as their list.
    if (c.list != nullptr) WriteFile("modules.conf", c.list);
    const BatchRun run = RunMain2(c.input, c.output, c.modules);
    EXPECT_NE(run.status, 0);
    // The whole text is compared, final newline included, so an extra line on standard error fails
    // the case.
    EXPECT_EQ(run.error, c.message);
    EXPECT_FALSE(FileExists("out.xml"));
  }
  // modules.conf still holds the last case's valid "SplitSentence", so the null input is what
  // makes this run fail. Only the number of lines is checked here, not the wording.
  const BatchRun run = RunMain2(nullptr, "out.xml", "modules.conf");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1);
}

// A failed run leaves an earlier output file as it was.
TEST_F(Main2Test, FailedRunKeepsAnOldOutput) {
  // SetUp removed out.xml, so the run starts with exactly this content and any rewrite or removal
  // shows in the final comparison.
  WriteFile("out.xml", "old");
  WriteFile("modules.conf", "FOO\n");
  EXPECT_NE(RunMain2("test.txt", "out.xml", "modules.conf").status, 0);
  EXPECT_EQ(ReadFile("out.xml"), "old");
}

}  // namespace
