// The one step through GBK text shared by every two-byte aware operation.
#ifndef QUORL_TEXTUTIL_CHAR_STEP_H_
#define QUORL_TEXTUTIL_CHAR_STEP_H_

#include <cstddef>
#include <string_view>

namespace textutil::detail {

// Width of the character at text[offset] (offset < text.size()): 2 for a lead
// byte (0x80 or above), 1 otherwise, and 1 for a lead byte standing last so
// that no step ever leaves the text.
inline std::size_t CharWidthAt(std::string_view text, std::size_t offset) {
  return static_cast<unsigned char>(text[offset]) >= 0x80 && offset + 1 < text.size() ? 2 : 1;
}

}  // namespace textutil::detail

#endif  // QUORL_TEXTUTIL_CHAR_STEP_H_
