// Awkward input texts, one table: each must go through every pass and the
// whole driver run without harm, with words that cover their sentence, a
// saved file that reads back as the same document, and a log the checker
// finds consistent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/quorl_dll.h"
#include "engine/core/encoding.h"
#include "tests/support/document_invariants.h"
#include "tests/support/files.h"
#include "tests/support/interface_walk.h"
#include "tests/support/library_runs.h"
#include "tests/support/process.h"
#include "tests/support/scratch_test.h"

namespace quorl {
namespace {

using testing::InterfaceWalk;
using testing::ReadFile;
using testing::WalkInterface;
using testing::WriteFile;

// GBK.
constexpr char kZhong[] = "\xD6\xD0";         // 中
constexpr char kWen[] = "\xCE\xC4";           // 文
constexpr char kStopGbk[] = "\xA1\xA3";       // 。
constexpr char kIdeoSpaceGbk[] = "\xA1\xA1";  // the ideographic space
constexpr char kLead[] = "\xD6";              // a lead byte, alone
// UTF-8.
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr char kZhongUtf8[] = "\xE4\xB8\xAD";  // 中
constexpr char kWenUtf8[] = "\xE6\x96\x87";    // 文
constexpr char kStopUtf8[] = "\xE3\x80\x82";   // 。
constexpr char kIdeoSpaceUtf8[] = "\xE3\x80\x80";
constexpr char kGrin[] = "\xF0\x9F\x98\x80";                                // U+1F600, an emoji
constexpr char kFamily[] = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // man ZWJ woman
constexpr char kExtB[] = "\xF0\xA0\x80\x80";  // U+20000, a CJK extension B character
constexpr char kHalfGrin[] = "\xF0\x9F\x98";  // the emoji without its last byte
constexpr char kNoBreakSpace[] = "\xC2\xA0";
constexpr char kNextLine[] = "\xC2\x85";
constexpr char kEmSpace[] = "\xE2\x80\x83";
constexpr char kLineSeparator[] = "\xE2\x80\xA8";

std::string ZhGbk() { return std::string(kZhong) + kWen; }
std::string ZhUtf8() { return std::string(kZhongUtf8) + kWenUtf8; }

std::string AllControlBytes() {
  std::string bytes;
  for (int c = 1; c < 0x20; ++c) {
    if (c != '\n') bytes += static_cast<char>(c);
  }
  return bytes + "\x7F";
}

struct Row {
  const char* name;
  std::string bytes;
};

std::vector<Row> Rows() {
  const std::string zh = ZhGbk();
  const std::string zh8 = ZhUtf8();
  return {
      {"empty file", ""},
      {"byte-order mark only", kBom},
      {"byte-order mark and a line end", std::string(kBom) + "\r\n"},
      {"CRLF only", "\r\n"},
      {"CRLF lines only", "\r\n\r\n\r\n"},
      {"lone CR", "\r"},
      {"blank lines of every kind", std::string(" \t\r\n\f\v\n") + kIdeoSpaceGbk + "\n"},
      {"ideographic spaces in UTF-8",
       std::string(kIdeoSpaceUtf8) + "\n" + zh8 + kIdeoSpaceUtf8 + zh8 + "\n"},
      {"other Unicode spaces", zh8 + kNoBreakSpace + zh8 + kNextLine + kEmSpace + zh8 +
                                   kLineSeparator + zh8 + kStopUtf8 + "\n"},
      {"ideographic spaces in GBK", zh + kIdeoSpaceGbk + zh + kStopGbk + kIdeoSpaceGbk + "\n"},
      {"lone lead byte at the end", zh + kLead},
      {"lone lead byte before the line end", zh + kLead + "\n" + zh + "\n"},
      {"lead byte then 0x7F", zh + kLead + "\x7F" + zh + "\n"},
      {"lead byte then a newline", std::string(kLead) + "\n" + zh + "\n"},
      {"lead byte then CR LF", zh + kLead + "\r\n" + zh + "\r\n"},
      {"lead byte then <", zh + kLead + "<" + zh + "\n"},
      {"lead byte then a blank", zh + kLead + " " + zh + kStopGbk + "\n"},
      {"0x80 alone",
       "a\x80"
       "b\n" +
           zh + "\x80\n"},
      {"0xFF alone", "\xFF\n" + zh + "\xFF" + zh + "\n"},
      {"0x80 and 0xFF as a pair", std::string("\x80\xFF\xFF\x80") + kStopGbk + "\n"},
      {"control bytes", "a" + AllControlBytes() + "b\n" + zh + AllControlBytes() + kStopGbk + "\n"},
      {"control bytes alone", AllControlBytes() + "\n"},
      {"zero byte ends the text", zh + "\n" + std::string("x\0y\n", 4) + zh + "\n"},
      {"XML's own characters", "<a href=\"x\">&amp; ]]> <![CDATA[ --> '\"\n"},
      {"emoji in UTF-8", zh8 + kGrin + zh8 + kStopUtf8 + kGrin + "\n" + kFamily + "\n"},
      {"four-byte characters in UTF-8",
       std::string(kExtB) + kExtB + zh8 + kExtB + kStopUtf8 + "\n"},
      {"emoji cut short at the end", zh8 + kHalfGrin},
      {"byte-order mark before UTF-8", std::string(kBom) + zh8 + kStopUtf8 + "\n"},
      {"byte-order mark inside a line", zh8 + kBom + zh8 + "\n"},
      {"GBK line inside a UTF-8 file", zh8 + kStopUtf8 + "\n" + zh + kStopGbk + "\n" + zh8 + "\n"},
      {"UTF-8 text cut mid-character", zh8.substr(0, 4) + "\n" + zh8 + "\n"},
      {"sentence ends only", std::string(kStopGbk) + kStopGbk + "!?\n" + kStopGbk + "\n"},
      {"no final line end", zh + kStopGbk + zh},
      {"digits and Latin", "abc 123 4.5% x_y-z @#$\n"},
  };
}

bool DataInstalled() {
  const char* dir = std::getenv("QUORL_DATA_DIR");
  const std::string folder = dir != nullptr && *dir != '\0' ? dir : QUORL_INSTALLED_DATA_DIR;
  return testing::FileExists(folder + "/dict.txt");
}

// The encoding the library gives a document built from these bytes.
Encoding EncodingOf(std::string_view text) {
  std::optional<Encoding> fixed;
  if (EncodingSetting(&fixed, nullptr) == Status::kOk && fixed) return *fixed;
  text = text.substr(0, text.find('\0'));
  if (text.substr(0, 3) == kBom) text.remove_prefix(3);
  return DetectEncoding(text);
}

class BadInputTest : public testing::ScratchTest {
 protected:
  void SetUp() override {
    if (!DataInstalled()) GTEST_SKIP() << "the linguistic data is not installed";
    ScratchTest::SetUp();
  }
};

// In process: built from the file and from the string, every pass run, the
// same document either way, safe to walk; words cover the sentence less its
// blanks, sentences their paragraph; the saved file reads back as the same
// document and saves to the same bytes.
TEST_F(BadInputTest, EveryPassCoversTheTextAndRoundTrips) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    WriteFile("test.txt", row.bytes);
    ASSERT_EQ(KAVRO::CreateDOMFromTxt("test.txt"), 0);
    EXPECT_EQ(testing::RunEveryPass(), "");
    const InterfaceWalk from_file = WalkInterface();
    EXPECT_EQ(from_file.problems, "");
    EXPECT_EQ(testing::CoverageProblems(EncodingOf(row.bytes)), "");
    EXPECT_EQ(testing::ParagraphProblems(), "");

    ASSERT_EQ(KAVRO::CreateDOMFromString(row.bytes.c_str()), 0);
    EXPECT_EQ(testing::RunEveryPass(), "");
    const InterfaceWalk from_string = WalkInterface();
    EXPECT_EQ(from_string.dump, from_file.dump);
    EXPECT_EQ(from_string.problems, "");

    ASSERT_EQ(KAVRO::SaveDOM("first.xml"), 0);
    ASSERT_EQ(KAVRO::ClearDOM(), 0);
    EXPECT_EQ(KAVRO::CountParagraphInDocument(), 0);
    ASSERT_EQ(KAVRO::CreateDOMFromXml("first.xml"), 0);
    const InterfaceWalk loaded = WalkInterface();
    EXPECT_EQ(loaded.dump, from_file.dump);
    EXPECT_EQ(loaded.problems, "");
    ASSERT_EQ(KAVRO::SaveDOM("second.xml"), 0);
    EXPECT_EQ(ReadFile("second.xml"), ReadFile("first.xml"));
  }
}

// The real driver on each text: it ends normally and its log is consistent.
TEST_F(BadInputTest, DriverRunsAndItsLogAgrees) {
  const std::string modules =
      ReadFile(std::string(QUORL_FIXTURE_DIR) + "/robustness/quorl_modules_to_do.conf");
  ASSERT_FALSE(modules.empty());
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    const testing::ScratchFolder folder(".", "run");
    WriteFile(folder.Path("test.txt"), row.bytes);
    WriteFile(folder.Path("quorl_modules_to_do.conf"), modules);
    const testing::ProcessResult run = testing::RunProgram(folder.path(), QUORL_DRIVER);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The batch run's document is the one the tests build from the text.
    EXPECT_TRUE(testing::FileExists(folder.Path("test_main2.xml")));
    // A text without a word leaves the checker nothing to compare (status 3).
    ASSERT_EQ(KAVRO::CreateDOMFromString(row.bytes.c_str()), 0);
    ASSERT_EQ(KAVRO::OSKEN(), 0);
    const int expected = KAVRO::CountWordInDocument() > 0 ? 0 : 3;
    const testing::ProcessResult check =
        testing::RunProgram(folder.path(), QUORL_LOGCHECK, {"test_log.txt"});
    EXPECT_EQ(check.status, expected) << check.out << check.err;
  }
}

}  // namespace
}  // namespace quorl
