// The one writer of saved documents: the layout xml_store.h describes, a
// line per paragraph, sentence and word, which the windowed reading relies on.
#include "engine/core/xml_store.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/file_io.h"
#include "engine/core/worker_pool.h"

namespace quorl {

namespace {

// Whether a text may be written as plain content (the lossless escape in
// xml_store.h says when).
bool IsPlain(std::string_view text, Encoding encoding) {
  for (unsigned char c : text) {
    if (c < 0x20 && c != '\t' && c != '\n') return false;
  }
  if (encoding == Encoding::kUtf8 && (text.find("\xEF\xBF\xBE") != std::string_view::npos ||
                                      text.find("\xEF\xBF\xBF") != std::string_view::npos)) {
    return false;
  }
  return IsValidText(text, encoding);
}

// Collects the many small pieces the printer produces into large writes.
class BufferedWriter : public pugi::xml_writer {
 public:
  explicit BufferedWriter(pugi::xml_writer& out) : out_(out) { buffer_.reserve(kSize); }
  ~BufferedWriter() override { Flush(); }
  void write(const void* data, size_t size) override {
    if (buffer_.size() + size > kSize) Flush();
    if (size >= kSize) {
      out_.write(data, size);
    } else {
      buffer_.append(static_cast<const char*>(data), size);
    }
  }
  void Flush() {
    if (!buffer_.empty()) out_.write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

 private:
  static constexpr size_t kSize = 1 << 16;
  pugi::xml_writer& out_;
  std::string buffer_;
};

class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string* out) : out_(out) {}
  void write(const void* data, size_t size) override {
    out_->append(static_cast<const char*>(data), size);
  }

 private:
  std::string* out_;
};

// Prints the file item by item. Tags that hold only numbers are written
// directly; every element with text is printed (and so escaped) by pugixml,
// from one of four template nodes refilled for each text. So a document of
// millions of words never becomes one tree in memory, and no node is built
// per word: building pugixml nodes costs several times more than printing
// them, and the save of a large document must stay well under a second.
class Printer {
 public:
  Printer(pugi::xml_writer& out, const Document& document)
      : out_(out), document_(document), encoding_(document.encoding()) {}

  void Raw(std::string_view bytes) { out_.write(bytes.data(), bytes.size()); }

  // Prints <name>text</name>, hex-escaped where the text needs it; name is
  // "t" or "str".
  void Text(const char* name, std::string_view text) {
    const bool hex = !IsPlain(text, encoding_);
    pugi::xml_node& element = text_templates_[name[0] == 's'][hex];
    if (!element) element = NewTextElement(templates_, name, hex);
    SetText(element, text, hex);
    Print(element);
  }

  // Prints <w ...><t>text</t><arg .../>...</w> and a line end.
  void Word(int w);

 private:
  static pugi::xml_node NewTextElement(pugi::xml_node parent, const char* name, bool hex) {
    pugi::xml_node element = parent.append_child(name);
    if (hex) element.append_attribute("hex") = 1;
    element.append_child(pugi::node_pcdata);
    return element;
  }

  void SetText(pugi::xml_node element, std::string_view text, bool hex) {
    pugi::xml_node pcdata = element.first_child();
    if (!hex) {
      pcdata.set_value(text.data(), text.size());
      return;
    }
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    hex_.clear();
    hex_.reserve(text.size() * 2);
    for (unsigned char c : text) {
      hex_.push_back(kHexDigits[c >> 4]);
      hex_.push_back(kHexDigits[c & 15]);
    }
    pcdata.set_value(hex_.data(), hex_.size());
  }

  void Print(pugi::xml_node node) { node.print(out_, "", pugi::format_raw, pugi::encoding_utf8); }

  pugi::xml_writer& out_;
  const Document& document_;
  Encoding encoding_;
  pugi::xml_document templates_;
  pugi::xml_node text_templates_[2][2];  // [<str>?][hex?]
  std::string hex_;
};

// Appends ` name="value"` at `at`, which has room for it.
char* AppendNumber(char* at, std::string_view name, int64_t value) {
  *at++ = ' ';
  at = std::copy(name.begin(), name.end(), at);
  *at++ = '=';
  *at++ = '"';
  at = std::to_chars(at, at + 24, value).ptr;
  *at++ = '"';
  return at;
}

void Printer::Word(int w) {
  const WordRecord& record = document_.word_record(w);
  char tag[256];  // room for the seven attributes, each at most 33 bytes
  char* at = tag;
  *at++ = '<';
  *at++ = 'w';
  if (record.pos != 0) at = AppendNumber(at, "pos", record.pos);
  if (record.ne != 0) at = AppendNumber(at, "ne", record.ne);
  if (record.flags & WordRecord::kHasSense) {
    at = AppendNumber(at, "sense", record.sense_tag);
    if (record.sense_explanation != 0) at = AppendNumber(at, "explain", record.sense_explanation);
  }
  if (record.flags & WordRecord::kHasParse) {
    at = AppendNumber(at, "head", record.head);
    if (record.parse_label != 0) at = AppendNumber(at, "label", record.parse_label);
  }
  if (record.flags & WordRecord::kHasArguments)
    at = AppendNumber(at, "args", record.argument_count);
  *at++ = '>';
  Raw(std::string_view(tag, static_cast<size_t>(at - tag)));
  Text("t", document_.WordView(w));
  for (uint32_t j = 0; j < record.argument_count; ++j) {
    const ArgumentRecord& argument = document_.argument_record(record.first_argument + j);
    at = std::copy_n("<arg", 4, tag);
    if (argument.type != 0) at = AppendNumber(at, "type", argument.type);
    at = AppendNumber(at, "first", argument.first);
    at = AppendNumber(at, "last", argument.last);
    *at++ = '/';
    *at++ = '>';
    Raw(std::string_view(tag, static_cast<size_t>(at - tag)));
  }
  Raw("</w>\n");
}

std::string Attribute(const char* name, uint64_t value) {
  return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

void PrintParagraph(const Document& document, int p, Printer& printer) {
  const ParagraphRecord& paragraph = document.paragraph_record(p);
  printer.Raw("<p" + Attribute("sentences", paragraph.sentence_count) + ">");
  printer.Text("t", document.ParagraphView(p));
  printer.Raw("\n");
  for (uint32_t i = 0; i < paragraph.sentence_count; ++i) {
    const int s = static_cast<int>(paragraph.first_sentence + i);
    const SentenceRecord& sentence = document.sentence_record(s);
    printer.Raw("<s" + Attribute("words", sentence.word_count) + ">");
    printer.Text("t", document.SentenceView(s));
    printer.Raw("\n");
    for (uint32_t j = 0; j < sentence.word_count; ++j) {
      printer.Word(static_cast<int>(sentence.first_word + j));
    }
    printer.Raw("</s>\n");
  }
  printer.Raw("</p>\n");
}

// Paragraphs printed on the pool: cut into pieces of about kPieceBytes of
// text, a round of pieces printed at once, each into its own buffer, and
// the buffers written in order, so the bytes are those of one thread. Small
// pieces, one a thread a round: a round's buffers are held at once (their
// XML is several times their text), and larger ones saved no more time.
constexpr size_t kPieceBytes = size_t{32} << 10;
constexpr size_t kPiecesPerThread = 1;

void PrintParagraphs(const Document& document, const WorkerPool& workers, pugi::xml_writer& out) {
  std::vector<std::pair<int, int>> pieces;  // [first, end) paragraphs
  size_t bytes = 0;
  int first = 0;
  for (int p = 0; p < document.paragraph_count(); ++p) {
    bytes += document.ParagraphView(p).size();
    if (bytes >= kPieceBytes) {
      pieces.emplace_back(first, p + 1);
      first = p + 1;
      bytes = 0;
    }
  }
  if (first < document.paragraph_count()) pieces.emplace_back(first, document.paragraph_count());
  const size_t round = static_cast<size_t>(workers.threads()) * kPiecesPerThread;
  std::vector<std::string> printed;
  for (size_t start = 0; start < pieces.size(); start += round) {
    const size_t count = std::min(round, pieces.size() - start);
    printed.assign(count, std::string());
    workers.Run(count, [&](size_t i) {
      StringWriter writer(&printed[i]);
      Printer printer(writer, document);
      for (int p = pieces[start + i].first; p < pieces[start + i].second; ++p) {
        PrintParagraph(document, p, printer);
      }
    });
    for (const std::string& text : printed) out.write(text.data(), text.size());
  }
}

void Write(const Document& document, pugi::xml_writer& unbuffered, const WorkerPool* workers) {
  BufferedWriter out(unbuffered);
  Printer printer(out, document);
  const StringPool& pool = document.pool();
  printer.Raw(std::string("<?xml version=\"1.0\" encoding=\"") + EncodingName(document.encoding()) +
              "\"?>\n<" + kXmlRootName + Attribute("version", kXmlFormatVersion) +
              Attribute("paragraphs", document.paragraph_count()) +
              Attribute("sentences", document.sentence_count()) +
              Attribute("words", document.word_count()) + Attribute("strings", pool.size()) +
              ">\n<strings>\n");
  for (uint32_t id = 1; id <= pool.size(); ++id) {
    printer.Text("str", pool.View(id));
    printer.Raw("\n");
  }
  printer.Raw("</strings>\n");
  if (workers != nullptr && workers->threads() > 1 && document.paragraph_count() > 1) {
    PrintParagraphs(document, *workers, out);
  } else {
    for (int p = 0; p < document.paragraph_count(); ++p) PrintParagraph(document, p, printer);
  }
  printer.Raw(std::string("</") + kXmlRootName + ">");
}
}  // namespace

std::string SerializeXml(const Document& document, const WorkerPool* workers) {
  std::string out;
  StringWriter writer(&out);
  Write(document, writer, workers);
  return out;
}

bool WriteXml(const Document& document, std::FILE* file, const WorkerPool* workers) {
  pugi::xml_writer_file writer(file);
  Write(document, writer, workers);
  return !std::ferror(file);
}

Status SaveXml(const Document& document, const char* path, std::string* why,
               const WorkerPool* workers) {
  return WriteFileAtomically(
      path,
      [&](std::FILE* file) {
        std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
        return WriteXml(document, file, workers);
      },
      why);
}

}  // namespace quorl
