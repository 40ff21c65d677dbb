// Generated input text: lines that mix pieces of real prose with Latin words,
// numbers, punctuation, blanks and invalid bytes, as the passes meet them in
// the wild.
#ifndef QUORL_TESTS_SUPPORT_GENERATED_TEXT_H_
#define QUORL_TESTS_SUPPORT_GENERATED_TEXT_H_

#include <cstdint>
#include <string>

namespace quorl::testing {

// The same text in both encodings: every valid piece converted, every
// invalid piece replaced by one invalid in the other encoding.
struct GeneratedText {
  std::string gbk;
  std::string utf8;
};

// `lines` lines (LF or CRLF ends, some blank) built from pieces of the lines
// of prose (UTF-8). The same seed gives the same text on every platform.
GeneratedText GenerateMixedText(const std::string& prose, uint32_t seed, int lines);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_GENERATED_TEXT_H_
