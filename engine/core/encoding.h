// Text encodings of a document: GBK (code page 936) or UTF-8. Texts are kept
// in their own encoding; these helpers decode them for look-up and convert
// dictionary text (UTF-8) into a document's encoding.
#ifndef QUORL_ENGINE_CORE_ENCODING_H_
#define QUORL_ENGINE_CORE_ENCODING_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/status.h"
#include "quorl/types.h"

namespace quorl {

// "GBK" or "UTF-8": the names XML declarations and iconv both accept.
const char* EncodingName(Encoding encoding);

// UTF-8 when the text holds a valid multi-byte UTF-8 character and reading
// it as UTF-8 leaves no more bytes undecoded than reading it as GBK would
// (so a UTF-8 text with a stray byte stays UTF-8, its stray byte kept as it
// is); GBK otherwise. Linear in the text.
Encoding DetectEncoding(std::string_view text);

// The encoding fixed by QUORL_ENCODING ("gbk", "utf-8" or "utf8", any case)
// in *fixed, which stays unset when the variable is unset or empty.
// kBadSetting for any other value, with *error (may be null) naming it and
// the accepted ones.
Status EncodingSetting(std::optional<Encoding>* fixed, std::string* error);

// Marks a byte that starts no valid character of the encoding.
inline constexpr char32_t kInvalidChar = 0xFFFFFFFFu;

// Decodes the character that starts at text[pos] (pos < text.size()).
// Returns its length in bytes, at least 1; *cp is its code point, or
// kInvalidChar for a byte that starts no valid character (length 1 then).
size_t DecodeChar(std::string_view text, size_t pos, Encoding encoding, char32_t* cp);

// True when every byte of text belongs to a valid character of the encoding.
bool IsValidText(std::string_view text, Encoding encoding);

void AppendUtf8(char32_t cp, std::string* out);

// The text re-encoded from the given encoding into UTF-8; an undecodable byte
// becomes U+FFFD.
std::string ToUtf8(std::string_view text, Encoding encoding);
// The same, appended to *out.
void AppendToUtf8(std::string_view text, Encoding encoding, std::string* out);
// The length in bytes of what AppendToUtf8 appends.
size_t Utf8Length(std::string_view text, Encoding encoding);

// UTF-8 text in the given encoding; a character the encoding cannot carry,
// or an invalid UTF-8 byte, becomes '?'.
std::string FromUtf8(std::string_view utf8, Encoding encoding);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_ENCODING_H_
