// The C++ interface: analyses that own their texts and place every word at
// its offset in the input, the same answers as the KAVRO interface gives,
// shared data across analysers and threads, and failures as statuses.
#include "quorl/analyzer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "analysis/quorl_dll.h"
#include "engine/core/data_dir.h"
#include "tests/support/files.h"

namespace quorl {
namespace {

// Lists the passes in the order in which DumpKavro calls their counterparts, so that both dumps
// follow the same work.
const std::vector<Pass> kEveryPass = {Pass::kSplitSentence, Pass::kOsken, Pass::kNer,
                                      Pass::kWsd,           Pass::kParser, Pass::kSrl};

// Returns the file's raw bytes, which are GBK; the text is not converted before it is analysed.
std::string Sample() { return testing::ReadFile(QUORL_SAMPLE_DIR "/test.txt"); }

// Gives each test an analyser of its own over the installed data, and skips the test where that
// data is missing.
class AnalyzerTest : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT here returns early and keeps the test body from running, so no body
  // meets a null analyzer_.
  void SetUp() override {
    if (!testing::FileExists(DataDir() + "/dict.txt") ||
        !testing::FileExists(DataDir() + "/cedict_ts.u8")) {
      GTEST_SKIP() << "no data in " << DataDir() << " (scripts/setup.sh installs it)";
    }
    std::string error;
    ASSERT_EQ(Analyzer::Open("", &analyzer_, &error), Status::kOk) << error;
  }

  // Uses EXPECT because gtest's fatal assertions need a function returning void. After a failure
  // the test goes on with whatever the analysis holds, so a caller that indexes words may want to
  // check their count first.
  Analysis Analyze(const std::string& text, const std::vector<Pass>& passes = kEveryPass) {
    Analysis analysis;
    std::string error;
    EXPECT_EQ(analyzer_->Analyze(text, passes, &analysis, &error), Status::kOk) << error;
    return analysis;
  }

  std::unique_ptr<Analyzer> analyzer_;
};

// One line per word: its text and every result, as the analysis gives them.
std::string DumpAnalysis(const Analysis& analysis) {
  std::string out;
  for (const Sentence& sentence : analysis.sentences()) {
    out += "s " + std::string(analysis.TextOf(sentence)) + "\n";
    for (size_t i = 0; i < sentence.word_count; ++i) {
      // Words lie in one list for the whole document; first_word turns the position within the
      // sentence into an index there.
      const Word& word = analysis.words()[sentence.first_word + i];
      // Empty results still leave their separating blanks and an unparsed word ends in "-", so a
      // missing value cannot pass for a neighbouring one. A word with only the tag ns gives its
      // text, "ns", four blanks and "-".
      out += std::string(analysis.TextOf(word)) + " " + word.tag + " " + word.entity + " " +
             word.sense + " " + word.explanation + " " +
             (word.parsed ? std::to_string(word.head) + ":" + word.label : "-");
      for (const Role& role : word.roles) {
        out += " " + role.type + ":" + std::to_string(role.first) + "-" + std::to_string(role.last);
      }
      out += "\n";
    }
  }
  return out;
}

// The same dump read through the KAVRO interface after the same passes.
std::string DumpKavro(const std::string& text) {
  // The KAVRO calls work on one current document, which this replaces. Only a char pointer is
  // passed, so the text must hold no zero byte for the dumps to be comparable.
  EXPECT_EQ(KAVRO::CreateDOMFromString(text.c_str()), 0);
  for (int (*pass)() : {&KAVRO::SplitSentence, &KAVRO::OSKEN, &KAVRO::NER, &KAVRO::WSD,
                        &KAVRO::GParser, &KAVRO::SRL}) {
    EXPECT_EQ(pass(), 0);
  }
  // KAVRO getters can return null where Analysis has an empty string; mapping null to "" makes the
  // two comparable.
  const auto text_of = [](const char* t) { return std::string(t == nullptr ? "" : t); };
  std::string out;
  for (int s = 0; s < KAVRO::CountSentenceInDocument(); ++s) {
    out += "s " + text_of(KAVRO::GetSentence(s)) + "\n";
    for (int i = 0; i < KAVRO::CountWordInSentence(s); ++i) {
      KAVRO::SensePair sense{nullptr, nullptr};
      // The pair is read only when the call returns 0; otherwise both fields are dumped as empty.
      const bool has_sense = KAVRO::GetWSD(sense, s, i) == 0;
      KAVRO::ParsePair parse{0, nullptr};
      const bool parsed = KAVRO::GetParse(parse, s, i) == 0;
      out += text_of(KAVRO::GetWord(s, i)) + " " + text_of(KAVRO::GetPOS(s, i)) + " " +
             text_of(KAVRO::GetNE(s, i)) + " " + text_of(has_sense ? sense.first : nullptr) + " " +
             text_of(has_sense ? sense.second : nullptr) + " " +
             (parsed ? std::to_string(parse.first) + ":" + text_of(parse.second) : "-");
      // The count sizes both arrays, since the call below must be given exactly as many slots as
      // the word has arguments.
      const int count = KAVRO::CountPredArgToWord(s, i);
      std::vector<const char*> types(static_cast<size_t>(count));
      std::vector<KAVRO::ArgSpan> spans(static_cast<size_t>(count));
      if (count > 0) {
        EXPECT_EQ(KAVRO::_GetPredArgToWord(types.data(), spans.data(), count, s, i), 0);
      }
      for (int j = 0; j < count; ++j) {
        out += " " + text_of(types[j]) + ":" + std::to_string(spans[j].first) + "-" +
               std::to_string(spans[j].second);
      }
      out += "\n";
    }
  }
  return out;
}

// Both interfaces give the same analysis of the sample.
TEST_F(AnalyzerTest, GivesWhatTheKavroInterfaceGives) {
  const std::string sample = Sample();
  const Analysis analysis = Analyze(sample);
  // Without this check two empty dumps would count as agreement.
  ASSERT_FALSE(analysis.words().empty());
  EXPECT_EQ(DumpAnalysis(analysis), DumpKavro(sample));
  EXPECT_EQ(analysis.encoding(), Encoding::kGbk);
}

// Every offset slices the input itself: with a byte-order mark, CRLF line
// ends, blank lines, blanks between words and no final line end.
TEST_F(AnalyzerTest, OffsetsSliceTheInput) {
  const std::string text =
      "\xEF\xBB\xBF我来到北京清华大学。 他说：“好！”\r\n\r\n   \n  张三 和 李四 去了 上海\n最后一行";
  const Analysis analysis = Analyze(text);
  EXPECT_EQ(analysis.text(), text);
  // The empty line and the line of three blanks make no paragraph, while the leading blanks of the
  // second paragraph are kept.
  ASSERT_EQ(analysis.paragraphs().size(), 3u);
  EXPECT_EQ(analysis.TextOf(analysis.paragraphs()[0]), "我来到北京清华大学。 他说：“好！”");
  EXPECT_EQ(analysis.TextOf(analysis.paragraphs()[1]), "  张三 和 李四 去了 上海");
  EXPECT_EQ(analysis.TextOf(analysis.paragraphs()[2]), "最后一行");
  size_t sentences = 0;
  for (const Paragraph& paragraph : analysis.paragraphs()) {
    // Each paragraph's sentences must start where the previous paragraph's ended, with no gap or
    // overlap in the list.
    EXPECT_EQ(paragraph.first_sentence, sentences);
    std::string joined;
    for (size_t i = 0; i < paragraph.sentence_count; ++i) {
      joined += analysis.TextOf(analysis.sentences()[paragraph.first_sentence + i]);
    }
    // Joined sentences must rebuild the paragraph exactly, so the blank between the first two
    // sentences has to belong to one of them.
    EXPECT_EQ(joined, analysis.TextOf(paragraph));
    sentences += paragraph.sentence_count;
  }
  EXPECT_EQ(sentences, analysis.sentences().size());
  // Carried across sentences, so words may not overlap or go backwards anywhere in the document.
  // Gaps are allowed, because blanks belong to no word.
  size_t last_end = 0;
  for (const Sentence& sentence : analysis.sentences()) {
    for (size_t i = 0; i < sentence.word_count; ++i) {
      const Word& word = analysis.words()[sentence.first_word + i];
      EXPECT_GE(word.offset, sentence.offset);
      EXPECT_LE(word.offset + word.length, sentence.offset + sentence.length);
      EXPECT_GE(word.offset, last_end);
      EXPECT_GT(word.length, 0u);
      last_end = word.offset + word.length;
    }
  }
  // The text keeps its byte-order mark, but the mark must not become part of the first word.
  EXPECT_EQ(analysis.TextOf(analysis.words()[0]), "我");
}

// Only the passes asked for, and those they build on, leave results.
TEST_F(AnalyzerTest, RunsThePassesAskedForAndWhatTheyNeed) {
  const Analysis words = Analyze("我爱北京。", {Pass::kOsken});
  // The words are 我, 爱, 北京 and 。, so index 2 is the place name and index 1 the verb that carries
  // the roles below.
  ASSERT_EQ(words.words().size(), 4u);
  EXPECT_EQ(words.words()[2].tag, "ns");
  EXPECT_EQ(words.words()[2].entity, "");
  EXPECT_FALSE(words.words()[2].parsed);
  const Analysis roles = Analyze("我爱北京。", {Pass::kSrl});
  EXPECT_TRUE(roles.words()[1].parsed);
  EXPECT_FALSE(roles.words()[1].roles.empty());
  // Roles need the parse but not the senses, so the sense stays empty.
  EXPECT_EQ(roles.words()[1].sense, "");
  const Analysis nothing = Analyze("我爱北京。", {});
  EXPECT_EQ(nothing.paragraphs().size(), 1u);
  EXPECT_TRUE(nothing.sentences().empty());
}

// Analysers of one folder share its data, and analyses on several threads
// at once give what one thread gives.
TEST_F(AnalyzerTest, ThreadsAtOnceGiveWhatOneGives) {
  std::unique_ptr<Analyzer> second;
  std::string error;
  ASSERT_EQ(Analyzer::Open(DataDir(), &second, &error), Status::kOk) << error;
  // Compares addresses: both analysers must hold the very same object, not equal copies.
  EXPECT_EQ(&second->resources(), &analyzer_->resources());
  const std::string sample = Sample();
  const std::string expected = DumpAnalysis(Analyze(sample));
  // Sized before any thread starts, so each thread writes its own slot without a lock and no slot
  // moves.
  std::vector<std::string> dumps(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < dumps.size(); ++t) {
    // t is copied because the loop goes on changing it; the rest is captured by reference and
    // outlives the threads, which are joined below. Threads 0 and 2 use the fixture's analyser, 1
    // and 3 the second.
    threads.emplace_back([&, t] {
      const Analyzer& analyzer = t % 2 == 0 ? *analyzer_ : *second;
      Analysis analysis;
      // gtest checks stay on the main thread: a failed analysis leaves its dump empty, which then
      // differs from the expected text.
      if (analyzer.Analyze(sample, kEveryPass, &analysis, nullptr) == Status::kOk) {
        dumps[t] = DumpAnalysis(analysis);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& dump : dumps) EXPECT_EQ(dump, expected);
}

// Failures are statuses with a one-line message; nothing is half made.
TEST(AnalyzerFailures, OpenRefusesWhatIsNoDataFolder) {
  std::unique_ptr<Analyzer> analyzer;
  std::string error;
  EXPECT_EQ(Analyzer::Open("/no/such/folder", &analyzer, &error), Status::kIoError);
  EXPECT_EQ(analyzer, nullptr);
  EXPECT_EQ(error, "cannot read the data folder /no/such/folder: No such file or directory");
  // This path exists but is a file, so it takes a different message under the same status.
  EXPECT_EQ(Analyzer::Open(QUORL_SAMPLE_DIR "/test.txt", &analyzer, &error), Status::kIoError);
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
}

TEST(AnalyzerFailures, MissingDataAndBadSettingsAreNamed) {
  std::unique_ptr<Analyzer> analyzer;
  std::string error;
  // Opening succeeds although the data files are missing; the fault shows once a pass needs them.
  ASSERT_EQ(Analyzer::Open(QUORL_NO_DATA_DIR, &analyzer, &error), Status::kOk) << error;
  Analysis analysis;
  EXPECT_EQ(analyzer->Analyze("我。", {Pass::kNer}, &analysis, &error), Status::kPassUnavailable);
  // rfind from position 0 tests that the message starts with the pass's name.
  EXPECT_EQ(error.rfind("NER: ", 0), 0u) << error;
  EXPECT_NE(error.find(std::string(QUORL_NO_DATA_DIR) + "/dict.txt"), std::string::npos) << error;
  EXPECT_TRUE(analysis.paragraphs().empty());
  // The same analyser still runs a pass that does not need the missing files.
  EXPECT_EQ(analyzer->Analyze("我。", {Pass::kSplitSentence}, &analysis, &error), Status::kOk);
  EXPECT_EQ(analysis.sentences().size(), 1u);

  // Set after Open, so the setting must be read at each analysis, even one with no passes. It
  // holds for the whole process and is unset at the end to keep it from later tests.
  setenv("QUORL_ENCODING", "latin1", 1);
  EXPECT_EQ(analyzer->Analyze("abc", {}, &analysis, &error), Status::kBadSetting);
  EXPECT_NE(error.find("QUORL_ENCODING=\"latin1\""), std::string::npos) << error;
  AnalyzeOptions options;
  options.encoding = Encoding::kUtf8;  // the caller's choice wins over the setting
  EXPECT_EQ(analyzer->Analyze("abc", {}, &analysis, &error, options), Status::kOk);
  unsetenv("QUORL_ENCODING");
}

}  // namespace
}  // namespace quorl
