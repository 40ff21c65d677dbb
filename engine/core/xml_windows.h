// Our writer's layout read a window at a time, through the strict reader,
// so that memory holds one paragraph's tree (or one batch of a huge
// paragraph's words) instead of the whole file's. What it accepts, the
// whole-file reading (ReadWholeXml) gives alike; xml_windows.cpp says why.
#ifndef QUORL_ENGINE_CORE_XML_WINDOWS_H_
#define QUORL_ENGINE_CORE_XML_WINDOWS_H_

#include <optional>
#include <string>

#include "engine/core/byte_source.h"
#include "engine/core/document.h"
#include "engine/core/status.h"

namespace quorl {

// kOk with *document filled when the source holds a document laid out as
// our writer lays it out. std::nullopt when it does not, or when anything
// is wrong with it that the whole-file reading is to word: that reading
// decides then. Any other status is final: bytes a strict parser rejects
// (kBadXml, *why as the whole-file reading says it), a source that ended
// early (kBadXml) or failed (kIoError). *document is half read on failure.
std::optional<Status> ReadXmlInWindows(ByteSource& source, Document* document, std::string* why);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_XML_WINDOWS_H_
