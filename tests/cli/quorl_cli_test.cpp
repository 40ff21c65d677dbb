// quorl as a user runs it: each format on the sample and on awkward input,
// the passes deciding the columns, FIFOs and non-blocking pipes, the
// progress bar, and the message and status of each mistake.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "quorl/version.h"
#include "tests/cli/conllu_check.h"
#include "tests/cli/quorl_process.h"
#include "tests/support/files.h"
#include "tests/support/generated_text.h"
#include "tests/support/scratch_test.h"
#include "tests/support/text_codec.h"

namespace quorl::testing {
namespace {

const std::string kSample = std::string(QUORL_SAMPLE_DIR) + "/test.txt";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The words of a word/tag line put back together.
std::string JoinedWords(const std::string& line) {
  std::string joined;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    const std::string item = line.substr(start, end - start);
    joined += item.substr(0, item.rfind('/'));
    start = end + 1;
  }
  return joined;
}

std::string WithoutBlanks(std::string text) {
  for (const std::string blank : {" ", "\t", "\r", "\xE3\x80\x80"}) {
    for (size_t at; (at = text.find(blank)) != std::string::npos;) text.erase(at, blank.size());
  }
  return text;
}

// The sample is GBK; its UTF-8 copy must give the same analysis. Each test
// writes its files in a folder of its own, as the tests run side by side.
class QuorlSampleTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    utf8_path_ = "sample.utf8.txt";
    WriteFile(utf8_path_, GbkToUtf8(ReadFile(kSample)));
  }
  std::string utf8_path_;
};

// CoNLL-U keeps the format's rules, holds the sample's 12 sentences in its
// 6 paragraphs, and is the same UTF-8 whatever the input's encoding.
TEST_F(QuorlSampleTest, ConlluKeepsTheRulesInEitherEncoding) {
  const QuorlResult gbk = RunQuorl({{kSample}});
  ASSERT_EQ(gbk.status, 0) << gbk.err;
  ConlluSummary summary;
  EXPECT_EQ(CheckConllu(gbk.out, &summary), "") << gbk.out;
  EXPECT_EQ(summary.sentences, 12);
  EXPECT_EQ(summary.paragraphs, 6);
  EXPECT_EQ(summary.documents, 1);
  EXPECT_NE(gbk.out.find("# text = 真是太不容易了！\n"), std::string::npos);
  const QuorlResult utf8 = RunQuorl({{"--format", "conllu", utf8_path_}});
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_EQ(utf8.out, gbk.out);
}

// word/tag lines are what jieba's own command line prints for the same
// text, and come out in the input's encoding.
TEST_F(QuorlSampleTest, WordTagIsJiebasFormatInTheInputsEncoding) {
  const QuorlResult utf8 = RunQuorl({{"-f", "wordtag", "--passes", "OSKEN", utf8_path_}});
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  ASSERT_EQ(std::system(("/usr/bin/python3 -m jieba -q -d -p / " + utf8_path_ + " > jieba.out").c_str()), 0);
  EXPECT_EQ(utf8.out, ReadFile("jieba.out"));
  const QuorlResult gbk = RunQuorl({{"-f", "wordtag", "--passes", "OSKEN", kSample}});
  ASSERT_EQ(gbk.status, 0) << gbk.err;
  EXPECT_EQ(GbkToUtf8(gbk.out), utf8.out);
}

TEST_F(QuorlSampleTest, JsonHasOneLinePerSentence) {
  const QuorlResult json = RunQuorl({{"-f", "json", kSample}});
  ASSERT_EQ(json.status, 0) << json.err;
  const std::vector<std::string> lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 12u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("{\"doc\":0,\"paragraph\":", 0), 0u) << line;
    EXPECT_EQ(line.back(), '}') << line;
  }
}

// Several files are documents of their own, numbered on.
TEST_F(QuorlSampleTest, EachFileIsADocument) {
  const QuorlResult two = RunQuorl({{kSample, utf8_path_}});
  ASSERT_EQ(two.status, 0) << two.err;
  ConlluSummary summary;
  EXPECT_EQ(CheckConllu(two.out, &summary), "");
  EXPECT_EQ(summary.documents, 2);
  EXPECT_EQ(summary.sentences, 24);
  const QuorlResult json = RunQuorl({{"-f", "json", kSample, "-"}, "好。\n"});
  EXPECT_NE(json.out.find("{\"doc\":1,\"paragraph\":0,\"sentence\":0,\"offset\":0,"), std::string::npos)
      << json.out;
}

// The passes asked for, and those they build on, fill the columns; the others stay empty.
TEST(QuorlPassesTest, PassesDecideTheColumns) {
  struct Row {
    const char* passes;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Row rows[] = {
      {"OSKEN", {"\tPROPN\tnr\t_\t_\t_\t_\t"}, {"Entity=", "Sense=", "Roles=", "\troot\t"}},
      {"NER", {"Entity=S-PER"}, {"Sense=", "Roles=", "\troot\t"}},
      {"WSD", {"Sense=shui4.1"}, {"Entity=", "\troot\t"}},
      {"GParser", {"\t0\troot\t"}, {"Entity=", "Sense=", "Roles="}},
      {"SRL", {"\t0\troot\t", "Roles=A0:1-1"}, {"Entity=", "Sense="}},
      {"all", {"Entity=S-PER", "Sense=", "Roles=A0:1-1", "\t0\troot\t"}, {}},
      {"NER,WSD", {"Entity=S-PER", "Sense=shui4.1"}, {"\troot\t"}},
      // A list out of order runs in order: OSKEN again after SRL would drop the parse.
      {"SRL,OSKEN", {"\t0\troot\t", "Roles=A0:1-1"}, {"Entity="}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.passes);
    const QuorlResult result = RunQuorl({{"--passes", row.passes}, "王海涛说。\n"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(CheckConllu(result.out), "") << result.out;
    for (const std::string& text : row.present) EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    for (const std::string& text : row.absent) EXPECT_EQ(result.out.find(text), std::string::npos) << text << "\n" << result.out;
  }
}

// Blank lines, a line far longer than a block, blanks and invalid bytes,
// CRLF and no last line end: CoNLL-U stays valid, and word/tag keeps one
// line per input line holding that line's text.
TEST(QuorlAwkwardInputTest, LongLinesBlanksAndInvalidBytes) {
  const std::string prose = ReadFile(std::string(QUORL_FIXTURE_DIR) + "/lexical/prose.txt");
  const GeneratedText mixed = GenerateMixedText(prose, 20261229, 40);
  std::string long_line;
  while (long_line.size() < 600 * 1024) long_line += Lines(prose)[long_line.size() % 3];
  const std::string utf8 = "　　第一行。\n\n \t\n" + long_line + "\n" + mixed.utf8 + "末行没有行尾";
  const std::string gbk = Utf8ToGbk("　　第一行。\n\n \t\n") + Utf8ToGbk(long_line) + "\n" +
                          mixed.gbk + Utf8ToGbk("末行没有行尾");
  struct Row {
    const char* name;
    std::string input;
    const char* encoding;
  };
  const Row rows[] = {{"UTF-8", utf8, "utf-8"}, {"GBK", gbk, "gbk"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile("awkward.txt", row.input);
    const QuorlResult conllu = RunQuorl({{"--encoding", row.encoding, "awkward.txt"}});
    ASSERT_EQ(conllu.status, 0) << conllu.err;
    EXPECT_EQ(CheckConllu(conllu.out), "");

    const QuorlResult wordtag = RunQuorl({{"-e", row.encoding, "-f", "wordtag", "awkward.txt"}});
    ASSERT_EQ(wordtag.status, 0) << wordtag.err;
    const std::vector<std::string> in = Lines(row.input);
    const std::vector<std::string> out = Lines(wordtag.out);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(wordtag.out.back(), '\n');
    if (row.encoding == std::string("utf-8")) {
      for (size_t i = 0; i < in.size(); ++i) {
        // Invalid bytes are words too, so every line's text comes back but its blanks.
        EXPECT_EQ(JoinedWords(out[i]), WithoutBlanks(in[i])) << "line " << i;
      }
    }
  }
}

// A named pipe and a non-blocking pipe on standard input give what the file gives.
TEST_F(QuorlSampleTest, ReadsFifosAndNonBlockingPipes) {
  const QuorlResult file = RunQuorl({{"-f", "json", kSample}});
  ASSERT_EQ(file.status, 0) << file.err;
  const std::string sample = ReadFile(kSample);

  std::remove("input.fifo");
  ASSERT_EQ(mkfifo("input.fifo", 0600), 0);
  std::thread writer([&] { std::ofstream("input.fifo", std::ios::binary) << sample; });
  const QuorlResult fifo = RunQuorl({{"-f", "json", "input.fifo"}});
  writer.join();
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  EXPECT_EQ(fifo.out, file.out);

  QuorlRun piped{{"-f", "json"}, sample};
  piped.input_non_blocking = true;
  const QuorlResult nonblocking = RunQuorl(piped);
  EXPECT_EQ(nonblocking.status, 0) << nonblocking.err;
  EXPECT_EQ(nonblocking.out, file.out);
}

// The bar is drawn, then cleared, only on a terminal and for an input of known size.
TEST(QuorlProgressTest, BarOnATerminalForAFileOnly) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    bool terminal;
    bool bar;
  };
  const std::string sample = kSample;
  const Row rows[] = {
      {"file, terminal", {sample}, true, true},
      {"file, not a terminal", {sample}, false, false},
      {"file, terminal, --no-progress", {"--no-progress", sample}, true, false},
      {"standard input, terminal", {}, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QuorlRun run{row.args, ReadFile(kSample)};
    run.stderr_terminal = row.terminal;
    const QuorlResult result = RunQuorl(run);
    EXPECT_EQ(result.status, 0) << result.err;
    if (row.bar) {
      EXPECT_NE(result.err.find("test.txt  100% [####################]"), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("\r\033[K"), std::string::npos);
    } else {
      EXPECT_EQ(result.err, "");
    }
  }
}

// Every mistake gets one line on standard error and its status.
TEST(QuorlErrorsTest, MessagesAndStatuses) {
  mkdir("a-folder", 0755);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message;
    std::vector<std::pair<std::string, std::string>> env = {};
  };
  const std::string sample = kSample;
  const Row rows[] = {
      // The command line: status 1
      {"unknown option", {"--colour"}, 1, "quorl: unknown option '--colour' (quorl --help lists the options)\n"},
      {"unknown pass", {"--passes", "OSKEN,Tagger"}, 1,
       "quorl: unknown pass 'Tagger' in --passes; the passes are SplitSentence, OSKEN, NER, WSD, GParser, SRL, or all"},
      {"empty pass list", {"--passes="}, 1, "quorl: unknown pass '' in --passes"},
      {"unknown format", {"-f", "xml"}, 1, "quorl: unknown format 'xml'; the formats are conllu, wordtag and json"},
      {"unknown encoding", {"--encoding=latin1"}, 1, "quorl: unknown encoding 'latin1'; the encodings are gbk and utf-8"},
      {"option without its value", {"--data"}, 1, "quorl: option --data needs a value"},
      {"words needed", {"--passes", "SplitSentence", "-f", "wordtag"}, 1,
       "quorl: --format wordtag needs words: --passes must hold OSKEN or a pass after it\n"},
      {"unknown QUORL_ENCODING", {}, 1, "quorl: QUORL_ENCODING is 'ascii'; the encodings are gbk and utf-8\n",
       {{"QUORL_ENCODING", "ascii"}}},
      // Inputs: status 2, the other inputs still analysed
      {"missing file", {"no-such-file.txt", sample}, 2,
       "quorl: cannot read 'no-such-file.txt': No such file or directory\n"},
      {"a folder", {"a-folder"}, 2, "quorl: cannot read 'a-folder': it is a folder\n"},
      {"a file that fails to read", {"/proc/self/mem"}, 2, "quorl: cannot read '/proc/self/mem': Input/output error\n"},
      // Data: status 3
      {"no data folder", {"--data", "no-such-folder"}, 3,
       "quorl: cannot read the data folder no-such-folder: No such file or directory\n"},
      {"data folder without the data", {"--data", QUORL_NO_DATA_DIR, "--passes", "OSKEN"}, 3,
       "quorl: OSKEN: the data the pass needs is missing ("},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QuorlRun run{row.args, "好。\n"};
    run.env = row.env;
    const QuorlResult result = RunQuorl(run);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.err.rfind(row.message, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  // The good file after the missing one is still written.
  const QuorlResult after_missing = RunQuorl({{"no-such-file.txt", sample}});
  EXPECT_EQ(CheckConllu(after_missing.out), "");
  EXPECT_NE(after_missing.out.find("# sent_id = 12\n"), std::string::npos);
}

TEST(QuorlErrorsTest, OutputThatTakesNoMoreIsStatus4) {
  QuorlRun run{{kSample}};
  run.stdout_path = "/dev/full";
  const QuorlResult result = RunQuorl(run);
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.err, "quorl: cannot write the output: No space left on device\n");
}

TEST(QuorlErrorsTest, HelpAndVersion) {
  const QuorlResult help = RunQuorl({{"--help"}});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: quorl [OPTION]... [FILE]...\n", 0), 0u);
  EXPECT_NE(help.out.find("Exit status: 0 success; 1 bad command line;"), std::string::npos);
  const QuorlResult version = RunQuorl({{"--version"}});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind(std::string("quorl ") + QUORL_VERSION_STRING + "\ndata folder: ", 0), 0u)
      << version.out;
}

}  // namespace
}  // namespace quorl::testing
