// Texts from outside (paths, names read from files) as they appear in the
// engine's one-line messages.
#ifndef QUORL_ENGINE_CORE_MESSAGES_H_
#define QUORL_ENGINE_CORE_MESSAGES_H_

#include <string>
#include <string_view>

namespace quorl {

// The text as UTF-8 with what would break the line or hide in it escaped:
// control bytes, DEL, '"', '\\' and bytes that are no valid UTF-8 as \xNN,
// invisible characters (byte-order mark, zero-width and other format
// characters, unusual spaces) as \u{XXXX}.
std::string QuoteForMessage(std::string_view text);

// A name read from a file, in quotes and escaped as above; one longer than
// 64 characters is cut there, marked "...", and its length given:
// "NAME..." (10485760 bytes in all).
std::string QuotedName(std::string_view name);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_MESSAGES_H_
