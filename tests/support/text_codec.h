// GBK and UTF-8 conversions through iconv(3), so that test inputs and
// expected answers can be written once, in UTF-8, for documents of both encodings.
#ifndef QUORL_TESTS_SUPPORT_TEXT_CODEC_H_
#define QUORL_TESTS_SUPPORT_TEXT_CODEC_H_

#include <ostream>
#include <string>
#include <string_view>

#include "quorl/types.h"

namespace quorl {

// "GBK" or "UTF-8", for test names and failure messages.
void PrintTo(Encoding encoding, std::ostream* out);

}  // namespace quorl

namespace quorl::testing {

// The text re-encoded; a text that does not convert whole is a
// SupportFailure and gives what converted before the fault.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// UTF-8 text in the given encoding, and text of that encoding in UTF-8.
std::string FromUtf8(std::string_view utf8, Encoding encoding);
std::string ToUtf8(std::string_view text, Encoding encoding);

// Sets QUORL_ENCODING for as long as it lives, so that the library takes a
// text in that encoding even where detection would guess otherwise.
class ScopedEncoding {
 public:
  explicit ScopedEncoding(Encoding encoding);
  ~ScopedEncoding();
  ScopedEncoding(const ScopedEncoding&) = delete;
  ScopedEncoding& operator=(const ScopedEncoding&) = delete;

 private:
  bool had_value_;
  std::string old_value_;
};

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_TEXT_CODEC_H_
