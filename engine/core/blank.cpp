/*
 * Decodes a text one character at a time and stops at the first that isn't blank.
 */
#include "engine/core/blank.h"

namespace quorl {

bool IsBlankText(std::string_view text, Encoding encoding) {
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += DecodeChar(text, pos, encoding, &cp);
    if (!IsBlank(cp)) return false;
  }
  return true;
}

}  // namespace quorl
