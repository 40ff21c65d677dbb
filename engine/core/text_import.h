// Documents from plain text: one paragraph per line, no sentences yet.
#ifndef QUORL_ENGINE_CORE_TEXT_IMPORT_H_
#define QUORL_ENGINE_CORE_TEXT_IMPORT_H_

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/document.h"
#include "engine/core/file_io.h"
#include "engine/core/status.h"

namespace quorl {

// Replaces *out with the document of text (kTooLarge, and an empty document,
// for one longer than kMaxTextBytes, file_io.h). The text ends at its first zero
// byte (as a zero-terminated string would); a leading UTF-8 byte-order mark
// is dropped; the encoding is `fixed` if given, else detected. Lines end at
// LF, CRLF, or a CR that ends the text; the line end is not kept. A line that
// is empty or holds only blanks (core/blank.h) gives no paragraph; every
// other line is kept byte for byte.
// When paragraph_offsets is given, it receives each paragraph's byte offset
// in text.
Status BuildFromText(std::string_view text, std::optional<Encoding> fixed, Document* out,
                     std::vector<size_t>* paragraph_offsets = nullptr);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_TEXT_IMPORT_H_
