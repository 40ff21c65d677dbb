// The one blank rule of the tests: what the segmenter drops, and so what
// words never cover. It is Python's str.isspace(), jieba's rule: U+0009 to
// U+000D, U+001C to U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
#ifndef QUORL_TESTS_SUPPORT_BLANKS_H_
#define QUORL_TESTS_SUPPORT_BLANKS_H_

#include <string>
#include <string_view>

#include "quorl/types.h"

namespace quorl::testing {

// True for a code point of the rule; false for quorl::kInvalidChar.
bool IsSegmenterBlank(char32_t cp);

// The text without its blanks, read character by character in the encoding
// (by the engine's own DecodeChar), so that a GBK trail byte or an invalid
// byte is never taken for a blank.
std::string WithoutBlanks(std::string_view text, Encoding encoding);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_BLANKS_H_
