// Which reading a saved document gets: the windowed one where our writer's
// layout allows it, the whole-file one otherwise.
#ifndef QUORL_ENGINE_CORE_XML_LOAD_H_
#define QUORL_ENGINE_CORE_XML_LOAD_H_

#include <memory>
#include <string>

#include "engine/core/byte_source.h"
#include "engine/core/document.h"
#include "engine/core/status.h"

namespace quorl {

// A saved file ready for ReadXml: a regular file is read by offset as the
// reading needs it; anything else (a pipe, a device) is read into memory
// first. kIoError or kTooLarge with *why "cannot read PATH: reason" when
// it cannot; kBadXml at once for a pipe's byte no saved file holds.
Status OpenXml(const char* path, std::unique_ptr<ByteSource>* source, std::string* why);

// Replaces *out with the document in source, or with an empty document and
// a failure as LoadXml gives it (xml_store.h); a source that fails gives
// kIoError with *why its bare reason.
Status ReadXml(ByteSource& source, Document* out, std::string* why);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_XML_LOAD_H_
