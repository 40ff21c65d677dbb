// Which reading a saved document gets: the windowed one first, and the
// whole-file one when the windowed reading cannot vouch for the file.
#include "engine/core/xml_store.h"

#include <optional>

#include "engine/core/byte_source.h"
#include "engine/core/file_io.h"
#include "engine/core/xml_reader.h"
#include "engine/core/xml_windows.h"

namespace quorl {

namespace {

Status Load(ByteSource& source, Document* out, std::string* why) {
  std::string ignored;
  std::string& reason = why != nullptr ? *why : ignored;
  reason.clear();
  *out = Document();
  {
    Document document;
    const std::optional<Status> windowed = ReadXmlInWindows(source, &document, &reason);
    if (windowed == Status::kOk) {
      *out = std::move(document);
      return Status::kOk;
    }
    if (windowed) return *windowed;
  }
  reason.clear();
  std::string bytes;
  if (Status status = source.TakeAll(&bytes, &reason); status != Status::kOk) return status;
  Document document;
  if (Status status = ReadWholeXml(std::move(bytes), &document, &reason); status != Status::kOk) {
    return status;
  }
  *out = std::move(document);
  return Status::kOk;
}

}  // namespace

Status ParseXml(std::string bytes, Document* out, std::string* why) {
  StringSource source(std::move(bytes));
  return Load(source, out, why);
}

Status LoadXml(const char* path, Document* out, std::string* why) {
  MappedFile file;
  if (Status status = file.Open(path); status != Status::kOk) {
    *out = Document();
    if (why != nullptr) *why = "cannot read the file";
    return status;
  }
  ViewSource source(file.bytes());
  return Load(source, out, why);
}

}  // namespace quorl
