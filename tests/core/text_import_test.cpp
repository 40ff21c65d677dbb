// Documents from plain text: lines, line ends, blank lines, the byte-order
// mark, the zero byte and the choice of encoding.
#include "engine/core/text_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_documents.h"

namespace quorl {
namespace {

constexpr char kZhong[] = "\xD6\xD0";          // 中 in GBK
constexpr char kWen[] = "\xCE\xC4";            // 文 in GBK
constexpr char kGbkSpace[] = "\xA1\xA1";       // ideographic space in GBK
constexpr char kUtf8Zhong[] = "\xE4\xB8\xAD";  // 中 in UTF-8
constexpr char kUtf8Space[] = "\xE3\x80\x80";  // ideographic space in UTF-8
constexpr char kBom[] = "\xEF\xBB\xBF";

std::string Paragraphs(const Document& document) {
  std::string out;
  for (int p = 0; p < document.paragraph_count(); ++p) {
    out += "[" + testing::Escape(document.ParagraphView(p)) + "]";
  }
  return out;
}

// One paragraph per line, kept byte for byte; blank lines give none.
TEST(TextImportTest, OneParagraphPerLine) {
  using std::string;
  struct Case {
    const char* name;
    string text;
    const char* paragraphs;
  };
  const Case cases[] = {
      {"empty text", "", ""},
      {"one line without end", "ab", "[ab]"},
      {"LF", "ab\ncd\n", "[ab][cd]"},
      {"CRLF", "ab\r\ncd\r\n", "[ab][cd]"},
      {"mixed line ends", "ab\r\ncd\nef", "[ab][cd][ef]"},
      {"CR that ends the text", "ab\ncd\r", "[ab][cd]"},
      {"CR inside a line stays", "a\rb\n", "[a\\x0Db]"},
      {"only the CR before LF goes", "ab\r\r\n", "[ab\\x0D]"},
      {"blank lines", "\n\nab\n\n\ncd\n\n", "[ab][cd]"},
      {"whitespace-only lines", " \t\n\r\n\f\v\nab\n", "[ab]"},
      {"GBK ideographic space only", string(kGbkSpace) + kGbkSpace + "\n" + kZhong, "[\\xD6\\xD0]"},
      {"blanks around text stay", "  ab \t\n", "[  ab \\x09]"},
      {"GBK line", string(kZhong) + kWen + "\r\n", "[\\xD6\\xD0\\xCE\\xC4]"},
      {"byte-order mark dropped", string(kBom) + "ab\ncd", "[ab][cd]"},
      {"only the first byte-order mark", string(kBom) + kBom + "a", "[\\xEF\\xBB\\xBFa]"},
      {"zero byte ends the text", string("ab\ncd\0ef\ngh", 11), "[ab][cd]"},
      {"zero byte first", string("\0ab", 3), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document;
    ASSERT_EQ(BuildFromText(c.text, std::nullopt, &document), Status::kOk);
    EXPECT_EQ(Paragraphs(document), c.paragraphs);
    EXPECT_EQ(document.sentence_count(), 0);
  }
}

// A UTF-8 ideographic space is blank only in a UTF-8 text.
TEST(TextImportTest, BlankDependsOnTheEncoding) {
  Document document;
  ASSERT_EQ(BuildFromText(std::string(kUtf8Space) + "\n" + kUtf8Zhong, std::nullopt, &document),
            Status::kOk);
  EXPECT_EQ(document.encoding(), Encoding::kUtf8);
  EXPECT_EQ(Paragraphs(document), "[\\xE4\\xB8\\xAD]");
  ASSERT_EQ(BuildFromText(std::string(kUtf8Space) + "\n" + kUtf8Zhong, Encoding::kGbk, &document),
            Status::kOk);
  EXPECT_EQ(document.paragraph_count(), 2);
}

// UTF-8 when the text holds a valid multi-byte UTF-8 character and reads
// with no more undecodable bytes as UTF-8 than as GBK, unless the encoding
// is fixed.
TEST(TextImportTest, ChoosesTheEncoding) {
  using std::string;
  struct Case {
    const char* name;
    string text;
    std::optional<Encoding> fixed;
    Encoding expected;
  };
  const Case cases[] = {
      {"ASCII only", "abc", std::nullopt, Encoding::kGbk},
      {"empty", "", std::nullopt, Encoding::kGbk},
      {"UTF-8 Chinese", string(kUtf8Zhong) + "a", std::nullopt, Encoding::kUtf8},
      {"GBK Chinese", string(kZhong) + kWen, std::nullopt, Encoding::kGbk},
      // Former fault: one stray byte used to turn a UTF-8 text into GBK.
      {"UTF-8 but one bad byte", string(kUtf8Zhong) + "\xFF", std::nullopt, Encoding::kUtf8},
      {"UTF-8 with a Latin-1 byte at the end", "目录\xE9\n", std::nullopt, Encoding::kUtf8},
      {"UTF-8 prose with a stray byte inside", "我们来到北京\xE9清华大学，他说好。\n", std::nullopt,
       Encoding::kUtf8},
      {"GBK holding a pair that reads as UTF-8", string(kZhong) + kWen + "\xC2\xA1", std::nullopt,
       Encoding::kGbk},
      {"GBK cut inside its last character", string(kZhong) + kWen + "\xD6", std::nullopt,
       Encoding::kGbk},
      {"UTF-8 after a byte-order mark", string(kBom) + kUtf8Zhong, std::nullopt, Encoding::kUtf8},
      {"byte-order mark alone", kBom, std::nullopt, Encoding::kGbk},
      {"bad UTF-8 after the zero byte ignored", string(kUtf8Zhong) + string(1, '\0') + "\xFF",
       std::nullopt, Encoding::kUtf8},
      {"fixed GBK over UTF-8", kUtf8Zhong, Encoding::kGbk, Encoding::kGbk},
      {"fixed UTF-8 over GBK", kZhong, Encoding::kUtf8, Encoding::kUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document;
    ASSERT_EQ(BuildFromText(c.text, c.fixed, &document), Status::kOk);
    EXPECT_EQ(document.encoding(), c.expected);
  }
}

}  // namespace
}  // namespace quorl
