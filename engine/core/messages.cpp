/*
 * Turns outside text into something that can stand inside a one-line message. AppendEscaped does
 * the work: it decodes the input one UTF-8 character at a time and either copies it or writes an
 * escape. QuoteForMessage runs it over the whole text, while QuotedName stops it early and uses
 * its return value to tell whether anything was left out.
 */
#include "engine/core/messages.h"

#include <cstdio>

#include "engine/core/encoding.h"

namespace quorl {
namespace {

constexpr size_t kShownCharacters = 64;

// Characters that print as nothing, or as a blank easily taken for another.
bool IsInvisible(char32_t cp) {
  return (cp >= 0x80 && cp <= 0xA0) || cp == 0xAD || cp == 0x034F || cp == 0x061C ||
         cp == 0x115F || cp == 0x1160 || cp == 0x17B4 || cp == 0x17B5 || cp == 0x180E ||
         (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) ||
         (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 || cp == 0x3164 || cp == 0xFEFF ||
         cp == 0xFFA0 || (cp >= 0xFFF0 && cp <= 0xFFFB) || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// Appends the escaped form of at most `limit` characters of text; returns
// how many bytes of it that took.
size_t AppendEscaped(std::string_view text, size_t limit, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  size_t pos = 0;
  for (size_t shown = 0; pos < text.size() && shown < limit; ++shown) {
    char32_t cp;
    const size_t length = DecodeChar(text, pos, Encoding::kUtf8, &cp);
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (cp == kInvalidChar || byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') {
      *out += "\\x";
      *out += kHex[byte >> 4];
      *out += kHex[byte & 15];
    } else if (IsInvisible(cp)) {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\u{%04X}", static_cast<unsigned>(cp));
      *out += escaped;
    } else {
      out->append(text.substr(pos, length));
    }
    pos += length;
  }
  return pos;
}

}  // namespace

std::string QuoteForMessage(std::string_view text) {
  std::string out;
  // No text has more characters than bytes, so this limit never cuts.
  AppendEscaped(text, text.size(), &out);
  return out;
}

std::string QuotedName(std::string_view name) {
  std::string out = "\"";
  const size_t taken = AppendEscaped(name, kShownCharacters, &out);
  // Compares input bytes, so a name of exactly 64 characters is not marked as cut.
  if (taken == name.size()) return out + "\"";
  return out + "...\" (" + std::to_string(name.size()) + " bytes in all)";
}

}  // namespace quorl
