// End to end on the real data: our words and tags against those of
// jieba.posseg.cut (Debian's python3-jieba) on the same text. Skipped when
// the data folder or jieba is missing.
//
// Agreement: the share of jieba's words that we give with the same byte
// range and the same tag, over the larger of the two word counts (so extra
// words of ours count against it too); whitespace is no word on either side.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/encoding.h"
#include "engine/lexical/segmenter.h"
#include "tests/lexical/lexical_test_util.h"

namespace quorl {
namespace {

using testing::ReadFile;

constexpr char kPython[] = "/usr/bin/python3";

std::string DataDir() {
  const char* dir = std::getenv("QUORL_DATA_DIR");
  return dir != nullptr && dir[0] != '\0' ? dir : QUORL_INSTALLED_DATA_DIR;
}

bool JiebaImports() {
  std::string command = std::string(kPython) + " -c 'import jieba.posseg' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

using Word = std::tuple<uint32_t, uint32_t, std::string>;  // begin, length, tag

// jieba's words of the file, from scripts/jieba_reference.py.
bool JiebaWords(const std::string& file, Encoding encoding, std::vector<Word>* words) {
  std::string command = std::string(kPython) + " " QUORL_SOURCE_DIR "/scripts/jieba_reference.py" +
                        " --encoding " + (encoding == Encoding::kGbk ? "gbk" : "utf-8") + " '" +
                        file + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  std::string output;
  char buffer[4096];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  if (pclose(pipe) != 0) {
    ADD_FAILURE() << "jieba_reference.py failed: " << output;
    return false;
  }
  std::istringstream lines(output);
  uint32_t begin, length;
  std::string tag;
  while (lines >> begin >> length >> tag) words->emplace_back(begin, length, tag);
  return true;
}

// Our words of the file, segmented paragraph by paragraph as the library does.
std::vector<Word> OurWords(const Lexicon& lexicon, const std::string& text, Encoding encoding) {
  std::vector<Word> words;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view paragraph = std::string_view(text).substr(pos, end - pos);
    for (const Token& t : lexicon.Segment(paragraph, encoding)) {
      words.emplace_back(static_cast<uint32_t>(pos + t.begin), t.length, t.pos);
    }
    pos = end;
  }
  return words;
}

void ExpectAgreement(const std::string& file, Encoding encoding) {
  const std::string data_dir = DataDir();
  std::string error;
  std::unique_ptr<Lexicon> lexicon;
  if (Lexicon::Load(data_dir, &lexicon, &error) != Status::kOk) GTEST_SKIP() << "no data (run scripts/setup.sh): " << error;
  if (!JiebaImports()) GTEST_SKIP() << kPython << " cannot import jieba (python3-jieba)";

  std::vector<Word> theirs;
  ASSERT_TRUE(JiebaWords(file, encoding, &theirs));
  const std::string text = ReadFile(file);
  const std::vector<Word> ours = OurWords(*lexicon, text, encoding);
  ASSERT_FALSE(theirs.empty());

  std::set<Word> mine(ours.begin(), ours.end());
  size_t same = 0, shown = 0;
  std::string differences;
  for (const Word& w : theirs) {
    if (mine.count(w) != 0) {
      ++same;
    } else if (shown++ < 10) {
      differences += "\n  jieba: " + ToUtf8(text.substr(std::get<0>(w), std::get<1>(w)), encoding) +
                     "/" + std::get<2>(w) + " at byte " + std::to_string(std::get<0>(w));
    }
  }
  const double agreement =
      static_cast<double>(same) / static_cast<double>(std::max(theirs.size(), ours.size()));
  std::printf("agreement with jieba.posseg.cut on %s: %.4f%% (%zu of %zu words; we give %zu)\n",
              file.c_str(), 100 * agreement, same, theirs.size(), ours.size());
  EXPECT_GE(agreement, 0.99) << differences;
}

TEST(JiebaAgreementTest, OnTheProseFixture) {
  ExpectAgreement(std::string(QUORL_FIXTURE_DIR) + "/lexical/prose.txt", Encoding::kUtf8);
}

TEST(JiebaAgreementTest, OnTheProseFixtureInGbk) {
  const std::string gbk = testing::ScratchPath("prose.gbk");
  testing::WriteFile(gbk, FromUtf8(ReadFile(std::string(QUORL_FIXTURE_DIR) + "/lexical/prose.txt"),
                                   Encoding::kGbk));
  ExpectAgreement(gbk, Encoding::kGbk);
}

TEST(JiebaAgreementTest, OnTheSampleText) {
  ExpectAgreement(QUORL_SOURCE_DIR "/sample/test.txt", Encoding::kGbk);
}

}  // namespace
}  // namespace quorl
