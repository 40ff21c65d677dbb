#include "engine/core/xml_load.h"

#include <unistd.h>

#include <optional>

#include "engine/core/file_io.h"
#include "engine/core/xml_reader.h"
#include "engine/core/xml_store.h"
#include "engine/core/xml_windows.h"

namespace quorl {

Status OpenXml(const char* path, std::unique_ptr<ByteSource>* source, std::string* why) {
  std::string ignored;
  std::string& reason = why != nullptr ? *why : ignored;
  struct stat info;
  const int fd = OpenForReading(path, false, &info, &reason);
  if (fd < 0) return Status::kIoError;
  // A size the system does not tell (0, as for files under /proc) means
  // reading to the end, as for a pipe.
  if (S_ISREG(info.st_mode) && info.st_size > 0) {
    *source = std::make_unique<FileSource>(fd, static_cast<uint64_t>(info.st_size));
    return Status::kOk;
  }
  // Bytes a saved file never holds stop the read at once: /dev/zero is
  // refused at its first byte instead of read until memory runs out.
  uint64_t checked = 0;
  const auto check = [&](std::string_view so_far, std::string* fault) {
    size_t passed;
    if (!CheckRawBytes(so_far.substr(checked), checked, true, &passed, fault)) {
      return Status::kBadXml;
    }
    checked += passed;
    return Status::kOk;
  };
  std::string bytes;
  const Status status = ReadToEnd(fd, info, kMaxXmlTreeBytes, &bytes, &reason, check);
  close(fd);
  if (status == Status::kBadXml) return status;
  if (status != Status::kOk) {
    reason = std::string("cannot read ") + path + ": " + reason;
    return status;
  }
  *source = std::make_unique<StringSource>(std::move(bytes));
  return Status::kOk;
}

// The windowed reading first, and the whole-file one when the windowed
// reading cannot vouch for the file.
Status ReadXml(ByteSource& source, Document* out, std::string* why) {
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
  if (source.size() > kMaxXmlTreeBytes) {
    reason = "larger than " + std::to_string(kMaxXmlTreeBytes) +
             " bytes and not laid out as saved documents are";
    return Status::kTooLarge;
  }
  std::string bytes;
  if (Status status = source.TakeAll(&bytes, &reason); status != Status::kOk) return status;
  Document document;
  if (Status status = ReadWholeXml(std::move(bytes), &document, &reason); status != Status::kOk) {
    return status;
  }
  *out = std::move(document);
  return Status::kOk;
}

Status ParseXml(std::string bytes, Document* out, std::string* why) {
  StringSource source(std::move(bytes));
  return ReadXml(source, out, why);
}

Status LoadXml(const char* path, Document* out, std::string* why) {
  std::unique_ptr<ByteSource> source;
  if (Status status = OpenXml(path, &source, why); status != Status::kOk) {
    *out = Document();
    return status;
  }
  const Status status = ReadXml(*source, out, why);
  if (status == Status::kIoError && why != nullptr) {
    *why = std::string("cannot read ") + path + ": " + *why;
  }
  return status;
}

}  // namespace quorl
