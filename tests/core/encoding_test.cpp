#include "engine/core/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace quorl {
namespace {

// Utf8Length sizes the buffer that AppendToUtf8 then fills in place: a
// length one byte short would let the buffer move under views of it.
TEST(EncodingTest, Utf8LengthIsWhatAppendToUtf8Appends) {
  const std::string cases[] = {
      "",
      "abc",
      "\xD6\xD0\xCE\xC4",          // 中文 in GBK
      "\xE4\xB8\xAD\xE6\x96\x87",  // 中文 in UTF-8
      "\xF0\x9F\x98\x80",          // a four-byte character in UTF-8
      "a\xD6",                     // a lead byte at the end
      "\xD6\x7F",                  // a lead byte before a byte no character takes
      "\x80\xFF\xA1",              // bytes that start no character
      "\xE4\xB8",                  // a cut UTF-8 character
      std::string("a\0b", 3),
  };
  for (const std::string& text : cases) {
    for (Encoding encoding : {Encoding::kGbk, Encoding::kUtf8}) {
      SCOPED_TRACE(::testing::PrintToString(text) + " in " + EncodingName(encoding));
      std::string out = "before";
      AppendToUtf8(text, encoding, &out);
      EXPECT_EQ(out, "before" + ToUtf8(text, encoding));
      EXPECT_EQ(Utf8Length(text, encoding), out.size() - 6);
    }
  }
}

}  // namespace
}  // namespace quorl
