/*
 * Decides which code points count as blanks and strips them from a text by decoding it one
 * character at a time and copying the rest.
 */
#include "tests/support/blanks.h"

#include "engine/core/encoding.h"

namespace quorl::testing {

bool IsSegmenterBlank(char32_t cp) {
  if ((cp >= 0x09 && cp <= 0x0D) || (cp >= 0x1C && cp <= 0x20)) return true;
  if (cp >= 0x2000 && cp <= 0x200A) return true;
  switch (cp) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

std::string WithoutBlanks(std::string_view text, Encoding encoding) {
  std::string kept;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    const size_t length = DecodeChar(text, pos, encoding, &cp);
    // Appends the bytes as they stood in the input, so nothing is re-encoded on the way.
    if (!IsSegmenterBlank(cp)) kept.append(text.substr(pos, length));
    pos += length;
  }
  return kept;
}

}  // namespace quorl::testing
