// Why the windowed reading gives what the whole-file reading gives.
//
// Every byte passes the same raw check the whole-file reading starts with,
// in file order, so a fault found there is the one that reading reports.
// The file is cut before each "<p sentences=" that starts a line and before
// the root's last end tag; the piece before the first cut (declaration, root
// start tag, strings) is read together with the piece from the end tag on.
// A paragraph larger than a window is cut again before every line start
// "<" (texts never hold a raw '<', so each such line starts a tag, unless it
// lies in a comment, CDATA section or attribute value). A cut that falls
// inside markup leaves a piece that is not well-formed, and anything the
// pieces do not hold as exactly the expected elements between whitespace
// sends the file to the whole-file reading. So when every piece parses as
// expected, the pieces are exactly the root's children, read by the same
// Loader, and the two readings agree.
#include "engine/core/xml_windows.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>

#include "engine/core/xml_reader.h"

namespace quorl {

namespace {

constexpr uint64_t kNone = UINT64_MAX;

// Up to this many bytes, or <w> lines, go into one tree.
constexpr uint64_t kWindowBytes = 1 << 18;
constexpr int kWindowWords = 1024;
// Bytes are read from the source in steps of at least this many.
constexpr size_t kReadBytes = 1 << 20;
// The root's end tag is looked for this close to the end of the file; our
// writer puts it at the very end.
constexpr uint64_t kTailBytes = 1 << 12;

constexpr std::string_view kParagraphCut = "\n<p sentences=\"";

// The source's bytes, a stretch of them in memory at a time, each checked by
// CheckRawBytes in file order as it first arrives. A failure is final: every
// later call fails too.
class Window {
 public:
  explicit Window(ByteSource& source) : source_(source), size_(source.size()) {}

  uint64_t size() const { return size_; }
  bool failed() const { return failed_; }
  // After a failure: whether the whole-file reading may still decide
  // (std::nullopt), or the final status, its reason in *why.
  std::optional<Status> Verdict(std::string* why) const {
    if (verdict_) *why = why_;
    return verdict_;
  }

  // Bytes from `offset` on stay in memory until Hold(kNone).
  void Hold(uint64_t offset) { hold_ = offset; }

  // Makes [from, to) readable, every byte checked (to <= size()); bytes
  // before from (and before a held offset) may be let go.
  bool Cover(uint64_t from, uint64_t to);

  // Valid until the next Cover or Find; [from, to) must have been covered.
  std::string_view View(uint64_t from, uint64_t to) const {
    return std::string_view(buffer_.data() + (from - begin_), static_cast<size_t>(to - from));
  }

  // The first pattern starting in [from, limit), or kNone; the bytes from
  // `from` to the end of the pattern are then covered.
  bool Find(std::string_view pattern, uint64_t from, uint64_t limit, uint64_t* at);

 private:
  uint64_t end() const { return begin_ + used_; }
  bool Fail(Status status, const std::string& why) {
    failed_ = true;
    verdict_ = status;
    why_ = why;
    return false;
  }

  ByteSource& source_;
  const uint64_t size_;
  std::string why_;
  uint64_t begin_ = 0;  // the offset of buffer_[0]
  // The bytes held are the first used_; the buffer only grows, so that
  // its bytes are not cleared again for every read.
  std::string buffer_;
  size_t used_ = 0;
  uint64_t checked_ = 0;  // bytes before this passed the raw check
  uint64_t hold_ = kNone;
  bool failed_ = false;
  std::optional<Status> verdict_;
};

bool Window::Cover(uint64_t from, uint64_t to) {
  if (failed_) return false;
  // Bytes not yet checked are read before any after them is handed out.
  const uint64_t keep = std::min({from, hold_, checked_});
  if (keep < begin_ || keep > end()) {
    used_ = 0;
    begin_ = keep;
  }
  // Past this the whole-file reading, with its own limit, decides.
  if (to - keep > kMaxXmlTreeBytes) {
    failed_ = true;
    return false;
  }
  while (end() < to || checked_ < to) {
    const uint64_t start = end();
    const size_t n = static_cast<size_t>(
        std::min<uint64_t>(size_ - start, std::max<uint64_t>(kReadBytes, to - start)));
    if (n == 0) break;
    if (keep > begin_) {
      const size_t dropped = static_cast<size_t>(keep - begin_);
      std::memmove(buffer_.data(), buffer_.data() + dropped, used_ - dropped);
      used_ -= dropped;
      begin_ = keep;
    }
    if (buffer_.size() < used_ + n) buffer_.resize(used_ + n);
    std::string error;
    const size_t got = source_.Read(start, n, buffer_.data() + used_, &error);
    used_ += got;
    if (got < n) {
      return Fail(error.empty() ? Status::kBadXml : Status::kIoError,
                  error.empty() ? "the file was cut short while it was read" : error);
    }
    if (end() > checked_) {
      size_t passed;
      std::string fault;
      if (!CheckRawBytes(View(checked_, end()), checked_, end() < size_, &passed, &fault)) {
        return Fail(Status::kBadXml, fault);
      }
      checked_ += passed;
    }
  }
  return true;
}

bool Window::Find(std::string_view pattern, uint64_t from, uint64_t limit, uint64_t* at) {
  *at = kNone;
  if (from >= limit) return !failed_;
  // The last byte any candidate may need, and how far the search has come.
  const uint64_t want = std::min(size_, limit + pattern.size() - 1);
  uint64_t searched = from;
  uint64_t to = std::min(want, std::max(end(), from + pattern.size()));
  for (;;) {
    if (!Cover(from, to)) return false;
    const std::string_view view = View(from, to);
    const size_t found = view.find(pattern, static_cast<size_t>(searched - from));
    if (found != std::string_view::npos) {
      if (from + found < limit) *at = from + found;
      return true;
    }
    if (to >= want) return true;
    if (to - from >= pattern.size()) searched = to - pattern.size() + 1;
    // Growing in proportion keeps a long search linear.
    to = std::min(want, to + std::max<uint64_t>(kReadBytes, to - from));
  }
}

// Parses bytes (plus a closing tag, when they hold only an element's start)
// as a fragment: its element count, or -1 unless it is well-formed and
// holds nothing but elements and whitespace.
int ParseFragment(std::string_view bytes, const char* closing, pugi::xml_document* fragment) {
  constexpr unsigned kOptions = kXmlParseOptions | pugi::parse_fragment;
  pugi::xml_parse_result parsed;
  if (closing != nullptr) {
    std::string copy;
    copy.reserve(bytes.size() + std::strlen(closing));
    copy.append(bytes).append(closing);
    parsed = fragment->load_buffer(copy.data(), copy.size(), kOptions, pugi::encoding_utf8);
  } else {
    parsed = fragment->load_buffer(bytes.data(), bytes.size(), kOptions, pugi::encoding_utf8);
  }
  return parsed ? CountElementsAmidBlanks(*fragment) : -1;
}

bool HasElementAfter(pugi::xml_node node) {
  for (node = node.next_sibling(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element) return true;
  }
  return false;
}

bool IsWordLine(std::string_view line) {
  return line.substr(0, 3) == "<w " || line.substr(0, 3) == "<w>";
}

// Whether the line holds just the end tag and whitespace.
bool IsEndTagLine(std::string_view line, std::string_view tag) {
  if (line.substr(0, tag.size()) != tag) return false;
  line.remove_prefix(tag.size());
  return std::all_of(line.begin(), line.end(), IsXmlWhitespace);
}

// A paragraph larger than a window, read line by line: its <p> and <t>, each
// sentence's <s> and <t>, then the sentence's <w> lines in batches, twice
// (texts, then attributes, which are checked against the sentence's
// words), so that memory holds one batch's tree whatever the size of the
// paragraph or sentence.
class ParagraphInPieces {
 public:
  // Lines never run past `end`, the root's end tag.
  ParagraphInPieces(Window& window, Loader& loader, uint64_t start, uint64_t end)
      : window_(window), loader_(loader), at_(start), end_(end) {}

  // Reads the paragraph; *next is then where the next one starts. False
  // means "read the whole file instead", unless the window failed.
  bool Read(uint64_t* next);

 private:
  // The line at at_: up to the next line start "<", or the end.
  bool NextLine(std::string_view* line);
  // A <p> or <s> line, which holds the element's start and its <t>.
  bool ReadStartLine(std::string_view line, const char* start, const char* closing,
                     bool (Loader::*begin)(pugi::xml_node, pugi::xml_node*));
  // The <w> lines from `from` to the first other line, handed to `use` a
  // batch at a time; at_ is left at that other line.
  bool ForEachBatch(uint64_t from, bool (Loader::*use)(pugi::xml_node));

  Window& window_;
  Loader& loader_;
  uint64_t at_;
  const uint64_t end_;
};

bool ParagraphInPieces::NextLine(std::string_view* line) {
  if (at_ >= end_) return false;
  uint64_t found;
  if (!window_.Find("\n<", at_, end_, &found)) return false;
  const uint64_t line_end = found == kNone ? end_ : found + 1;
  if (!window_.Cover(at_, line_end)) return false;
  *line = window_.View(at_, line_end);
  at_ = line_end;
  return true;
}

bool ParagraphInPieces::ReadStartLine(std::string_view line, const char* start, const char* closing,
                                      bool (Loader::*begin)(pugi::xml_node, pugi::xml_node*)) {
  pugi::xml_document head;
  pugi::xml_node text;
  return line.substr(0, std::strlen(start)) == start && ParseFragment(line, closing, &head) == 1 &&
         (loader_.*begin)(FirstElement(head), &text) && !HasElementAfter(text);
}

bool ParagraphInPieces::ForEachBatch(uint64_t from, bool (Loader::*use)(pugi::xml_node)) {
  at_ = from;
  for (;;) {
    const uint64_t batch_start = at_;
    window_.Hold(batch_start);
    int words = 0;
    uint64_t before = at_;
    std::string_view line;
    while (words < kWindowWords && at_ - batch_start < kWindowBytes && NextLine(&line) &&
           IsWordLine(line)) {
      ++words;
      before = at_;
    }
    at_ = before;
    window_.Hold(kNone);
    if (words == 0) return !window_.failed();
    pugi::xml_document fragment;
    if (!window_.Cover(batch_start, at_) ||
        ParseFragment(window_.View(batch_start, at_), nullptr, &fragment) < 0 ||
        !(loader_.*use)(fragment.first_child())) {
      return false;
    }
  }
}

bool ParagraphInPieces::Read(uint64_t* next) {
  std::string_view line;
  if (!NextLine(&line) || !ReadStartLine(line, "<p ", "</p>", &Loader::BeginParagraph)) {
    return false;
  }
  for (;;) {
    if (!NextLine(&line)) return false;
    if (IsEndTagLine(line, "</p>")) break;
    if (!ReadStartLine(line, "<s ", "</s>", &Loader::BeginSentence)) return false;
    const uint64_t words_start = at_;
    if (!ForEachBatch(words_start, &Loader::AddWordTexts) || !loader_.EndWordTexts() ||
        !ForEachBatch(words_start, &Loader::AddWords) || !loader_.EndSentence() ||
        !NextLine(&line) || !IsEndTagLine(line, "</s>")) {
      return false;
    }
  }
  // The paragraph ends where the next one starts, or at the root's end tag.
  if (at_ != end_) {
    const uint64_t cut_end = std::min(window_.size(), at_ + kParagraphCut.size() - 1);
    if (!window_.Cover(at_, cut_end) || window_.View(at_, cut_end) != kParagraphCut.substr(1)) {
      return false;
    }
  }
  *next = at_;
  return loader_.EndParagraph();
}

// The root's end tag: the last in the file, looked for near its end.
std::optional<Status> FindTail(ByteSource& source, uint64_t* tail, std::string* tail_bytes,
                               std::string* why) {
  const uint64_t size = source.size();
  const uint64_t from = size - std::min(size, kTailBytes);
  tail_bytes->assign(static_cast<size_t>(size - from), '\0');
  std::string error;
  if (source.Read(from, tail_bytes->size(), tail_bytes->data(), &error) != tail_bytes->size()) {
    *why = error.empty() ? "the file was cut short while it was read" : error;
    return error.empty() ? Status::kBadXml : Status::kIoError;
  }
  const size_t at = tail_bytes->rfind(std::string("</") + kXmlRootName);
  if (at == std::string::npos) {
    *tail = kNone;
    return std::nullopt;
  }
  *tail = from + at;
  tail_bytes->erase(0, at);
  return Status::kOk;
}

}  // namespace

std::optional<Status> ReadXmlInWindows(ByteSource& source, Document* document, std::string* why) {
  Window window(source);
  Loader loader(document, why);
  const auto verdict = [&] { return window.Verdict(why); };
  // A file that is bad from its first bytes (a device, say) is refused
  // before anything else is read.
  if (!window.Cover(0, std::min<uint64_t>(window.size(), kReadBytes))) return verdict();
  uint64_t tail;
  std::string tail_bytes;
  if (std::optional<Status> found = FindTail(source, &tail, &tail_bytes, why);
      found != Status::kOk) {
    return found;
  }

  // The head, with the tail to close its root.
  uint64_t cut;
  if (!window.Find(kParagraphCut, 0, tail, &cut)) return verdict();
  const uint64_t first = cut == kNone ? tail : cut + 1;
  {
    if (!window.Cover(0, first)) return verdict();
    std::string head(window.View(0, first));
    head += tail_bytes;
    pugi::xml_document xml;
    pugi::xml_node strings;
    if (!xml.load_buffer_inplace(head.data(), head.size(), kXmlParseOptions, pugi::encoding_utf8) ||
        !loader.ReadHead(xml, window.size(), &strings) || HasElementAfter(strings)) {
      return std::nullopt;
    }
  }

  for (uint64_t start = first; start < tail;) {
    if (!window.Find(kParagraphCut, start, std::min(tail, start + kWindowBytes), &cut)) {
      return verdict();
    }
    if (cut == kNone && tail - start > kWindowBytes) {
      ParagraphInPieces paragraph(window, loader, start, tail);
      if (!paragraph.Read(&start)) return verdict();
      continue;
    }
    const uint64_t end = cut == kNone ? tail : cut + 1;
    pugi::xml_document fragment;
    if (!window.Cover(start, end)) return verdict();
    if (ParseFragment(window.View(start, end), nullptr, &fragment) != 1 ||
        !loader.ReadTopLevel(FirstElement(fragment))) {
      return std::nullopt;
    }
    start = end;
  }
  // The bytes from the end tag on pass the raw check too.
  if (!window.Cover(tail, window.size())) return verdict();
  if (!loader.Finish()) return std::nullopt;
  return Status::kOk;
}

}  // namespace quorl
