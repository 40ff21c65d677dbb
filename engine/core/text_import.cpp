/*
 * Builds a Document from plain text, line by line. The text is first cut at a zero byte and freed
 * of its byte-order mark, so that encoding detection and the size estimate see only what is
 * imported. The document is built aside and moved to *out at the end.
 */
#include "engine/core/text_import.h"

#include <algorithm>

#include "engine/core/blank.h"

namespace quorl {

namespace {
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
}  // namespace

Status BuildFromText(std::string_view text, std::optional<Encoding> fixed, Document* out,
                     std::vector<size_t>* paragraph_offsets) {
  if (paragraph_offsets != nullptr) paragraph_offsets->clear();
  if (text.size() > kMaxTextBytes) {
    *out = Document();
    return Status::kTooLarge;
  }
  text = text.substr(0, text.find('\0'));
  size_t skipped = 0;
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    text.remove_prefix(kUtf8Bom.size());
    skipped = kUtf8Bom.size();
  }
  Document document(fixed ? *fixed : DetectEncoding(text));
  // An upper bound, since blank lines are counted too; the 1 is for a last line without a newline.
  document.ReserveParagraphs(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
                             text.size());
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Only one CR goes: "a\r\r\n" keeps "a\r".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!IsBlankText(line, document.encoding())) {
      if (Status status = document.AddParagraph(line); status != Status::kOk) {
        *out = Document();
        return status;
      }
      // Offsets refer to the caller's text, so after a byte-order mark the first line is at 3, not
      // 0.
      if (paragraph_offsets != nullptr) paragraph_offsets->push_back(skipped + start);
    }
    start = next;
  }
  *out = std::move(document);
  return Status::kOk;
}

}  // namespace quorl
