// Texts from outside (paths, names read from files) as they appear in the
// engine's one-line messages.
#ifndef QUORL_ENGINE_CORE_MESSAGES_H_
#define QUORL_ENGINE_CORE_MESSAGES_H_

#include <string>
#include <string_view>

namespace quorl {

// The bytes of text with control bytes, DEL, '"' and '\\' written as \xNN,
// so that a message stays one line and a quoted word stays unambiguous.
std::string QuoteForMessage(std::string_view text);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_MESSAGES_H_
