// What the engine counts as blank between and around texts: space, tab,
// carriage return, form feed, vertical tab and the ideographic space U+3000.
// Line feeds end lines and paragraphs, so they are no blank here. (The
// segmenter keeps its own whitespace rule, jieba's, in lexical/char_class.)
#ifndef QUORL_ENGINE_CORE_BLANK_H_
#define QUORL_ENGINE_CORE_BLANK_H_

#include <string_view>

#include "engine/core/encoding.h"

namespace quorl {

constexpr bool IsBlank(char32_t cp) {
  return cp == ' ' || cp == '\t' || cp == '\r' || cp == '\f' || cp == '\v' || cp == 0x3000;
}

// True when the text, decoded in the encoding, holds only blanks (or nothing).
bool IsBlankText(std::string_view text, Encoding encoding);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_BLANK_H_
