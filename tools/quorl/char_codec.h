// Characters of the two input encodings as the tool needs them: telling
// UTF-8 from GBK, cutting a long line between characters, and turning
// either into valid UTF-8 for the formats that must be UTF-8.
#ifndef QUORL_TOOLS_QUORL_CHAR_CODEC_H_
#define QUORL_TOOLS_QUORL_CHAR_CODEC_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "quorl/types.h"

namespace quorl_cli {

// "utf-8" or "gbk", as --encoding spells them.
const char* EncodingName(quorl::Encoding encoding);

// True when the text holds a byte outside ASCII, on which the two encodings differ.
bool HasNonAscii(std::string_view text);

// True when the whole text is well-formed UTF-8 (no overlong forms, no
// surrogates); with allow_cut_end, a last character cut short also passes.
bool IsValidUtf8(std::string_view text, bool allow_cut_end = false);

// The length in bytes of the character that starts at text[pos] (pos <
// text.size()), at least 1: a byte that starts no valid character counts alone.
size_t CharLength(std::string_view text, size_t pos, quorl::Encoding encoding);

// How many leading bytes of `text` (which must not be empty) to analyse
// when a line is longer than a block: up to and with the last sentence end
// (。！？!? and their kin), else up to the last whole character. At least 1.
size_t LongLineCut(std::string_view text, quorl::Encoding encoding);

// Appends text, read in `encoding`, to *out as UTF-8; a byte that starts no
// valid character becomes U+FFFD.
void AppendUtf8(std::string_view text, quorl::Encoding encoding, std::string* out);

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_CHAR_CODEC_H_
