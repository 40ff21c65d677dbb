#include "engine/core/xml_store.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <functional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "engine/core/file_io.h"

namespace quorl {

namespace {

constexpr char kRootName[] = "quorl-document";
// ---------------------------------------------------------------- writing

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

void Write(const Document& document, pugi::xml_writer& unbuffered) {
  BufferedWriter out(unbuffered);
  Printer printer(out, document);
  const StringPool& pool = document.pool();
  printer.Raw(std::string("<?xml version=\"1.0\" encoding=\"") + EncodingName(document.encoding()) +
              "\"?>\n<" + kRootName + Attribute("version", kXmlFormatVersion) +
              Attribute("paragraphs", document.paragraph_count()) +
              Attribute("sentences", document.sentence_count()) +
              Attribute("words", document.word_count()) + Attribute("strings", pool.size()) +
              ">\n<strings>\n");
  for (uint32_t id = 1; id <= pool.size(); ++id) {
    printer.Text("str", pool.View(id));
    printer.Raw("\n");
  }
  printer.Raw("</strings>\n");
  for (int p = 0; p < document.paragraph_count(); ++p) {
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
  printer.Raw(std::string("</") + kRootName + ">");
}

// ---------------------------------------------------------------- reading

bool IsXmlWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// 0 to 15, or -1 for a character that is no hex digit.
int HexDigitValue(char d) {
  if (d >= '0' && d <= '9') return d - '0';
  if (d >= 'A' && d <= 'F') return d - 'A' + 10;
  if (d >= 'a' && d <= 'f') return d - 'a' + 10;
  return -1;
}

pugi::xml_node FirstElement(pugi::xml_node parent) {
  return parent.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
}

// What pugixml accepts but a strict parser rejects, or what pugixml would
// silently change: see the header.
bool CheckRawBytes(std::string_view bytes, std::string* why) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      *why = "control byte " + std::to_string(c) + " at offset " + std::to_string(i);
      return false;
    }
    if (c != '&') continue;
    const size_t semicolon = bytes.find(';', i);
    if (semicolon == std::string_view::npos || semicolon - i > 12) {
      *why = "unterminated reference at offset " + std::to_string(i);
      return false;
    }
    const std::string_view name = bytes.substr(i + 1, semicolon - i - 1);
    if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos") continue;
    uint64_t cp = 0;
    bool ok = name.size() >= 2 && name[0] == '#';
    if (ok) {
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      ok = !digits.empty();
      for (char d : digits) {
        const int value = HexDigitValue(d);
        if (value < 0 || (!hex && value > 9)) {
          ok = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<uint64_t>(value);
      }
      ok = ok && (cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                  (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF));
    }
    if (!ok) {
      *why = "reference &" + std::string(name) + "; is not allowed, at offset " + std::to_string(i);
      return false;
    }
  }
  return true;
}

// One attribute an element may carry: a decimal int within [min, max].
struct IntAttribute {
  const char* name;
  int64_t min;
  int64_t max;
  bool present = false;
  int64_t value = 0;
};

bool ParseInt(const char* text, int64_t min, int64_t max, int64_t* out) {
  const char* at = text;
  const bool negative = *at == '-';
  if (negative) ++at;
  if (*at < '0' || *at > '9') return false;
  int64_t value = 0;
  for (; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return false;
    value = value * 10 + (*at - '0');
    if (value > (int64_t{1} << 40)) return false;
  }
  if (negative) value = -value;
  if (value < min || value > max) return false;
  *out = value;
  return true;
}

class Loader {
 public:
  Loader(Document* document, std::string* why) : document_(*document), why_(*why) {}

  // The declaration, the root and its counts, and the strings; *strings is
  // then the <strings> element, after which the paragraphs follow.
  bool ReadHead(pugi::xml_document& xml, size_t file_size, pugi::xml_node* strings);
  // One element after <strings>: a paragraph.
  bool ReadTopLevel(pugi::xml_node node);
  // Checks the root's counts against what was read.
  bool Finish();

  // The same reading, for a caller that hands over a paragraph piece by
  // piece: a <p> or <s> element holding only its <t> (*text is then that
  // <t>), word texts in batches of <w> siblings starting at `first`, then
  // the same batches again for their attributes.
  bool BeginParagraph(pugi::xml_node node, pugi::xml_node* text);
  bool BeginSentence(pugi::xml_node node, pugi::xml_node* text);
  bool AddWordTexts(pugi::xml_node first);
  bool EndWordTexts();
  bool AddWords(pugi::xml_node first);
  bool EndSentence();
  bool EndParagraph();

 private:
  enum { kVersion, kParagraphs, kSentences, kWords, kStrings, kCountCount };
  bool Fail(const std::string& what) {
    why_ = what;
    return false;
  }
  bool ReadInts(pugi::xml_node node, IntAttribute* attributes, size_t count);
  bool CheckChildren(pugi::xml_node parent);
  bool ReadText(pugi::xml_node node, const char* name, std::string_view* text);
  bool ReadId(const IntAttribute& attribute, uint32_t* id);
  bool ReadStrings(pugi::xml_node strings);
  bool ReadParagraph(pugi::xml_node node);
  bool ReadSentence(pugi::xml_node node);
  bool ReadWord(pugi::xml_node node, int w);

  Document& document_;
  std::string& why_;
  std::deque<std::string> scratch_;  // decoded texts; a deque keeps views into it valid
  std::vector<uint32_t> ids_;        // file id -> pool id
  int64_t counts_[kCountCount] = {};
  // The paragraph and sentence being read, with their declared counts.
  int paragraph_ = -1;
  int64_t sentences_declared_ = 0;
  int64_t sentences_seen_ = 0;
  int sentence_ = -1;
  int64_t words_declared_ = 0;
  int64_t words_done_ = 0;  // attributes read
  // The sentence's word texts, copied out of the trees they came from so
  // that those can go before the sentence's words are stored.
  static constexpr size_t kKeptWords = 4096;
  std::string word_bytes_;
  std::vector<size_t> word_ends_;
  std::vector<std::string_view> word_views_;
};

bool Loader::ReadInts(pugi::xml_node node, IntAttribute* attributes, size_t count) {
  for (pugi::xml_attribute attribute : node.attributes()) {
    IntAttribute* known = std::find_if(attributes, attributes + count, [&](const IntAttribute& a) {
      return std::strcmp(a.name, attribute.name()) == 0;
    });
    if (known == attributes + count) {
      return Fail(std::string("unknown attribute ") + attribute.name() + " on <" + node.name() +
                  ">");
    }
    if (known->present) return Fail(std::string("repeated attribute ") + known->name);
    if (!ParseInt(attribute.value(), known->min, known->max, &known->value)) {
      return Fail(std::string("bad number ") + known->name + "=\"" + attribute.value() + "\" on <" +
                  node.name() + ">");
    }
    known->present = true;
  }
  return true;
}

// Between the elements of a container only whitespace may stand.
bool Loader::CheckChildren(pugi::xml_node parent) {
  for (pugi::xml_node child : parent.children()) {
    if (child.type() == pugi::node_element) continue;
    const char* value = child.value();
    if (child.type() != pugi::node_pcdata ||
        !std::all_of(value, value + std::strlen(value), IsXmlWhitespace)) {
      return Fail(std::string("stray text in <") + parent.name() + ">");
    }
  }
  return true;
}

bool Loader::ReadText(pugi::xml_node node, const char* name, std::string_view* text) {
  if (!node || std::strcmp(node.name(), name) != 0) {
    return Fail(std::string("expected <") + name + ">");
  }
  bool hex = false;
  for (pugi::xml_attribute attribute : node.attributes()) {
    if (std::strcmp(attribute.name(), "hex") != 0 || std::strcmp(attribute.value(), "1") != 0 ||
        hex) {
      return Fail(std::string("bad attribute on <") + name + ">");
    }
    hex = true;
  }
  std::string_view content;
  int pieces = 0;
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) {
      return Fail(std::string("markup inside <") + name + ">");
    }
    std::string_view piece(child.value());
    if (++pieces == 1) {
      content = piece;
    } else {
      if (pieces == 2) scratch_.emplace_back(content);
      scratch_.back().append(piece);
      content = scratch_.back();
    }
  }
  if (!hex) {
    *text = content;
    return true;
  }
  if (content.size() % 2 != 0) return Fail("odd hex text");
  std::string decoded;
  decoded.reserve(content.size() / 2);
  for (size_t i = 0; i < content.size(); i += 2) {
    const int high = HexDigitValue(content[i]), low = HexDigitValue(content[i + 1]);
    if (high < 0 || low < 0) return Fail("bad hex text");
    const int value = high * 16 + low;
    decoded.push_back(static_cast<char>(value));
  }
  scratch_.push_back(std::move(decoded));
  *text = scratch_.back();
  return true;
}

bool Loader::ReadId(const IntAttribute& attribute, uint32_t* id) {
  if (!attribute.present) {
    *id = 0;
    return true;
  }
  if (static_cast<uint64_t>(attribute.value) >= ids_.size()) {
    return Fail(std::string("string id out of range in ") + attribute.name);
  }
  *id = ids_[static_cast<size_t>(attribute.value)];
  return true;
}

bool Loader::ReadStrings(pugi::xml_node strings) {
  if (!CheckChildren(strings)) return false;
  if (strings.first_attribute()) return Fail("attribute on <strings>");
  ids_.assign(1, 0);
  for (pugi::xml_node node = strings.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    std::string_view text;
    if (!ReadText(node, "str", &text)) return false;
    ids_.push_back(document_.Intern(text));
    scratch_.clear();
  }
  return true;
}

bool Loader::BeginParagraph(pugi::xml_node node, pugi::xml_node* text) {
  if (document_.paragraph_count() >= counts_[kParagraphs]) {
    return Fail("more paragraphs than the document's count");
  }
  if (std::strcmp(node.name(), "p") != 0)
    return Fail(std::string("unexpected <") + node.name() + ">");
  IntAttribute count{"sentences", 0, INT32_MAX};
  if (!ReadInts(node, &count, 1) || !CheckChildren(node)) return false;
  if (!count.present) return Fail("<p> without a sentence count");
  *text = FirstElement(node);
  std::string_view content;
  if (!ReadText(*text, "t", &content)) return false;
  if (document_.AddParagraph(content) != Status::kOk) return Fail("too many paragraphs");
  scratch_.clear();
  paragraph_ = document_.paragraph_count() - 1;
  sentences_declared_ = count.value;
  sentences_seen_ = 0;
  return true;
}

bool Loader::BeginSentence(pugi::xml_node node, pugi::xml_node* text) {
  if (++sentences_seen_ > sentences_declared_) {
    return Fail("more sentences than the paragraph's count");
  }
  if (std::strcmp(node.name(), "s") != 0)
    return Fail(std::string("unexpected <") + node.name() + ">");
  IntAttribute count{"words", 0, INT32_MAX};
  if (!ReadInts(node, &count, 1) || !CheckChildren(node)) return false;
  if (!count.present) return Fail("<s> without a word count");
  *text = FirstElement(node);
  std::string_view content;
  if (!ReadText(*text, "t", &content)) return false;
  if (document_.AppendSentence(paragraph_, content) != Status::kOk) {
    return Fail("too many sentences");
  }
  scratch_.clear();
  sentence_ = document_.sentence_count() - 1;
  words_declared_ = count.value;
  words_done_ = 0;
  word_bytes_.clear();
  word_ends_.clear();
  return true;
}

bool Loader::AddWordTexts(pugi::xml_node first) {
  for (pugi::xml_node word = first; word; word = word.next_sibling()) {
    if (word.type() != pugi::node_element) continue;
    if (static_cast<int64_t>(word_ends_.size()) >= words_declared_) {
      return Fail("more words than the sentence's count");
    }
    if (std::strcmp(word.name(), "w") != 0)
      return Fail(std::string("unexpected <") + word.name() + ">");
    std::string_view text;
    if (!CheckChildren(word) || !ReadText(FirstElement(word), "t", &text)) return false;
    word_bytes_.append(text);
    word_ends_.push_back(word_bytes_.size());
    scratch_.clear();
  }
  return true;
}

// Texts first, so that heads and spans can be checked against the sentence.
bool Loader::EndWordTexts() {
  if (static_cast<int64_t>(word_ends_.size()) != words_declared_) {
    return Fail("fewer words than the sentence's count");
  }
  word_views_.clear();
  word_views_.reserve(word_ends_.size());
  size_t begin = 0;
  for (size_t end : word_ends_) {
    word_views_.emplace_back(word_bytes_.data() + begin, end - begin);
    begin = end;
  }
  if (document_.SetWordTexts(sentence_, word_views_) != Status::kOk) return Fail("too many words");
  // A huge sentence's buffers go now; the usual small ones serve the next.
  if (word_ends_.size() > kKeptWords) {
    std::string().swap(word_bytes_);
    std::vector<size_t>().swap(word_ends_);
    std::vector<std::string_view>().swap(word_views_);
  }
  return true;
}

bool Loader::AddWords(pugi::xml_node first) {
  const int first_word = document_.FirstWord(sentence_);
  for (pugi::xml_node word = first; word; word = word.next_sibling()) {
    if (word.type() != pugi::node_element) continue;
    if (words_done_ >= words_declared_) return Fail("more words than the sentence's count");
    if (!ReadWord(word, first_word + static_cast<int>(words_done_++))) return false;
  }
  return true;
}

bool Loader::EndSentence() {
  if (words_done_ != words_declared_) return Fail("fewer words than the sentence's count");
  return true;
}

bool Loader::EndParagraph() {
  if (sentences_seen_ != sentences_declared_) {
    return Fail("fewer sentences than the paragraph's count");
  }
  return true;
}

bool Loader::ReadParagraph(pugi::xml_node node) {
  pugi::xml_node text;
  if (!BeginParagraph(node, &text)) return false;
  for (pugi::xml_node child = text.next_sibling(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && !ReadSentence(child)) return false;
  }
  return EndParagraph();
}

bool Loader::ReadSentence(pugi::xml_node node) {
  pugi::xml_node text;
  return BeginSentence(node, &text) && AddWordTexts(text.next_sibling()) && EndWordTexts() &&
         AddWords(text.next_sibling()) && EndSentence();
}

bool Loader::ReadWord(pugi::xml_node node, int w) {
  enum { kPos, kNe, kSense, kExplain, kHead, kLabel, kArgs, kCount };
  IntAttribute attributes[kCount] = {{"pos", 0, UINT32_MAX},   {"ne", 0, UINT32_MAX},
                                     {"sense", 0, UINT32_MAX}, {"explain", 0, UINT32_MAX},
                                     {"head", -1, INT32_MAX},  {"label", 0, UINT32_MAX},
                                     {"args", 0, UINT16_MAX}};
  if (!ReadInts(node, attributes, kCount)) return false;
  uint32_t pos, ne, sense, explain, label;
  if (!ReadId(attributes[kPos], &pos) || !ReadId(attributes[kNe], &ne) ||
      !ReadId(attributes[kSense], &sense) || !ReadId(attributes[kExplain], &explain) ||
      !ReadId(attributes[kLabel], &label)) {
    return false;
  }
  document_.SetPosId(w, pos);
  document_.SetNeId(w, ne);
  if (attributes[kExplain].present && !attributes[kSense].present)
    return Fail("explain without sense");
  if (attributes[kSense].present) document_.SetSenseIds(w, sense, explain);
  if (attributes[kLabel].present && !attributes[kHead].present) return Fail("label without head");
  if (attributes[kHead].present &&
      document_.SetParseId(w, static_cast<int>(attributes[kHead].value), label) != Status::kOk) {
    return Fail("head outside the sentence");
  }
  int64_t arguments = 0;
  pugi::xml_node child = FirstElement(node);
  for (child = child.next_sibling(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), "arg") != 0)
      return Fail(std::string("unexpected <") + child.name() + ">");
    if (!attributes[kArgs].present || ++arguments > attributes[kArgs].value) {
      return Fail("more arguments than the word's count");
    }
    IntAttribute span[3] = {
        {"type", 0, UINT32_MAX}, {"first", 0, INT32_MAX}, {"last", 0, INT32_MAX}};
    uint32_t type;
    if (!ReadInts(child, span, 3) || !ReadId(span[0], &type)) return false;
    if (child.first_child()) return Fail("content inside <arg>");
    if (!span[1].present || !span[2].present) return Fail("<arg> without its span");
    if (document_.AddArgumentId(w, type, static_cast<int>(span[1].value),
                                static_cast<int>(span[2].value)) != Status::kOk) {
      return Fail("argument span outside the sentence");
    }
  }
  if (attributes[kArgs].present) {
    if (arguments != attributes[kArgs].value) return Fail("fewer arguments than the word's count");
    if (arguments == 0) document_.SetArguments(w, {});
  }
  return true;
}

bool Loader::ReadHead(pugi::xml_document& xml, size_t file_size, pugi::xml_node* strings) {
  pugi::xml_node declaration = xml.first_child();
  if (declaration.type() != pugi::node_declaration) return Fail("no XML declaration");
  const char* encoding = declaration.attribute("encoding").value();
  if (strcasecmp(encoding, "GBK") == 0) {
    document_.set_encoding(Encoding::kGbk);
  } else if (strcasecmp(encoding, "UTF-8") == 0) {
    document_.set_encoding(Encoding::kUtf8);
  } else {
    return Fail(std::string("unsupported encoding \"") + encoding + "\"");
  }
  pugi::xml_node root;
  for (pugi::xml_node node : xml.children()) {
    if (node.type() == pugi::node_declaration && node == declaration) continue;
    if (node.type() != pugi::node_element || root) return Fail("content outside the root element");
    root = node;
  }
  if (!root || std::strcmp(root.name(), kRootName) != 0) {
    return Fail(std::string("root element is not <") + kRootName + ">");
  }
  IntAttribute counts[kCountCount] = {{"version", 0, INT32_MAX},
                                      {"paragraphs", 0, INT32_MAX},
                                      {"sentences", 0, INT32_MAX},
                                      {"words", 0, INT32_MAX},
                                      {"strings", 0, UINT32_MAX - 1}};
  if (!ReadInts(root, counts, kCountCount) || !CheckChildren(root)) return false;
  if (!counts[kVersion].present || counts[kVersion].value != kXmlFormatVersion) {
    return Fail("unsupported format version");
  }
  for (int i = 0; i < kCountCount; ++i) {
    if (!counts[i].present) return Fail(std::string("missing attribute ") + counts[i].name);
    counts_[i] = counts[i].value;
  }
  // Counts from the file only hint at sizes: each element takes some bytes
  // of it, so a lying count cannot make us reserve more than the file justifies.
  const auto hint = [&](int64_t count, size_t min_bytes) {
    return std::min(static_cast<size_t>(count), file_size / min_bytes);
  };
  document_.ReserveParagraphs(hint(counts_[kParagraphs], 20), 0);
  document_.ReserveSentences(hint(counts_[kSentences], 20), 0);
  document_.ReserveWords(hint(counts_[kWords], 12), 0);

  *strings = FirstElement(root);
  if (!*strings || std::strcmp(strings->name(), "strings") != 0) return Fail("expected <strings>");
  if (!ReadStrings(*strings)) return false;
  if (static_cast<int64_t>(ids_.size() - 1) != counts_[kStrings]) {
    return Fail("string count does not match");
  }
  return true;
}

bool Loader::ReadTopLevel(pugi::xml_node node) { return ReadParagraph(node); }

bool Loader::Finish() {
  if (document_.paragraph_count() != counts_[kParagraphs])
    return Fail("paragraph count does not match");
  if (document_.sentence_count() != counts_[kSentences])
    return Fail("sentence count does not match");
  if (document_.word_count() != counts_[kWords]) return Fail("word count does not match");
  return true;
}

constexpr unsigned kParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration) &
    ~pugi::parse_eol;

// The whole file as one tree: the definitive reading, used whenever the
// paragraph-by-paragraph one below does not apply. Consumes the buffer.
bool LoadWhole(std::string bytes, Loader& loader, std::string& why) {
  if (!CheckRawBytes(bytes, &why)) return false;
  pugi::xml_document xml;
  const size_t size = bytes.size();
  const pugi::xml_parse_result parsed =
      xml.load_buffer_inplace(bytes.data(), size, kParseOptions, pugi::encoding_utf8);
  if (!parsed) {
    why = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
    return false;
  }
  pugi::xml_node strings;
  if (!loader.ReadHead(xml, size, &strings)) return false;
  for (pugi::xml_node child = strings.next_sibling(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && !loader.ReadTopLevel(child)) return false;
  }
  return loader.Finish();
}

// Parses bytes (plus a closing tag, when the piece holds only an element's
// start) as a fragment; false unless it is well-formed and holds, besides
// whitespace, only elements (exactly one when `closing` is given).
bool ParseFragment(std::string_view bytes, const char* closing, pugi::xml_document* fragment) {
  std::string ignored;
  if (!CheckRawBytes(bytes, &ignored)) return false;
  pugi::xml_parse_result parsed;
  constexpr unsigned kOptions = kParseOptions | pugi::parse_fragment;
  if (closing != nullptr) {
    std::string copy;
    copy.reserve(bytes.size() + std::strlen(closing));
    copy.append(bytes).append(closing);
    parsed = fragment->load_buffer(copy.data(), copy.size(), kOptions, pugi::encoding_utf8);
  } else {
    parsed = fragment->load_buffer(bytes.data(), bytes.size(), kOptions, pugi::encoding_utf8);
  }
  if (!parsed) return false;
  int elements = 0;
  for (pugi::xml_node child : fragment->children()) {
    if (child.type() == pugi::node_element) {
      ++elements;
    } else if (child.type() != pugi::node_pcdata ||
               !std::all_of(child.value(), child.value() + std::strlen(child.value()),
                            IsXmlWhitespace)) {
      return false;
    }
  }
  return closing == nullptr || elements == 1;
}

bool HasElementAfter(pugi::xml_node node) {
  for (node = node.next_sibling(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element) return true;
  }
  return false;
}

// Whether the line holds just the end tag and whitespace.
bool IsEndTagLine(std::string_view line, std::string_view tag) {
  return line.substr(0, tag.size()) == tag &&
         std::all_of(line.begin() + static_cast<std::ptrdiff_t>(tag.size()), line.end(),
                     IsXmlWhitespace);
}

// Up to this many bytes, or <w> lines, go into one tree.
constexpr size_t kWindowBytes = 1 << 18;
constexpr int kWindowWords = 1024;

// Reads one paragraph of the layout our writer produces line by line: its
// <p> and <t>, each sentence's <s> and <t>, then the sentence's <w> lines in
// batches, twice (texts, then attributes, which are checked against the
// sentence's words), so that memory holds one batch's tree whatever the
// size of the paragraph or sentence. Texts never hold a raw '<', so every
// line start "<" is a tag start, unless it lies in a comment, CDATA section
// or attribute value; a cut there leaves a piece that is not well-formed,
// so when every piece parses the reading is the whole tree's. False means
// "read the whole file instead". release(n) as in LoadByParagraph, with n
// counted from the start of the piece.
bool LoadParagraphInPieces(std::string_view piece, Loader& loader,
                           const std::function<void(size_t)>& release) {
  // The piece's lines that start a tag: [start, end) byte ranges.
  size_t at = 0;
  const auto next_line = [&](std::string_view* line) {
    if (at >= piece.size()) return false;
    size_t end = piece.find("\n<", at);
    end = end == std::string_view::npos ? piece.size() : end + 1;
    *line = piece.substr(at, end - at);
    at = end;
    return true;
  };
  const auto is_word = [](std::string_view line) {
    return line.substr(0, 3) == "<w " || line.substr(0, 3) == "<w>";
  };
  // The <w> lines from `from` to the first other line, as batches; `at` is
  // left at that other line.
  const auto for_each_batch = [&](size_t from, const std::function<bool(pugi::xml_node)>& use) {
    at = from;
    for (;;) {
      const size_t batch_start = at;
      int words = 0;
      std::string_view line;
      size_t before = at;
      while (words < kWindowWords && at - batch_start < kWindowBytes && next_line(&line) &&
             is_word(line)) {
        ++words;
        before = at;
      }
      at = before;
      if (words == 0) return true;
      pugi::xml_document fragment;
      if (!ParseFragment(piece.substr(batch_start, at - batch_start), nullptr, &fragment) ||
          !use(fragment.first_child())) {
        return false;
      }
      release(at);
    }
  };

  std::string_view line;
  pugi::xml_node text;
  {
    pugi::xml_document head;
    if (!next_line(&line) || line.substr(0, 3) != "<p " ||
        !ParseFragment(line, "</p>", &head) || !loader.BeginParagraph(FirstElement(head), &text) ||
        HasElementAfter(text)) {
      return false;
    }
  }
  for (;;) {
    if (!next_line(&line)) return false;
    if (IsEndTagLine(line, "</p>")) break;
    if (line.substr(0, 3) != "<s ") return false;
    {
      pugi::xml_document head;
      if (!ParseFragment(line, "</s>", &head) ||
          !loader.BeginSentence(FirstElement(head), &text) ||
          HasElementAfter(text)) {
        return false;
      }
    }
    const size_t words_start = at;
    if (!for_each_batch(words_start,
                        [&](pugi::xml_node first) { return loader.AddWordTexts(first); }) ||
        !loader.EndWordTexts()) {
      return false;
    }
    release(words_start);  // the words are read again
    if (!for_each_batch(words_start,
                        [&](pugi::xml_node first) { return loader.AddWords(first); }) ||
        !loader.EndSentence() || !next_line(&line) || !IsEndTagLine(line, "</s>")) {
      return false;
    }
  }
  return at == piece.size() && loader.EndParagraph();
}

// Reads a file laid out as our writer lays it out one paragraph at a time,
// so that memory holds one paragraph's tree instead of the whole file's
// (a paragraph larger than a window is read in smaller pieces, above).
// The cuts fall before each "<p sentences=" that starts a line and before
// the root's end tag. Should a cut fall inside markup (a comment or CDATA
// section holding such a line), the pieces around it are not well-formed;
// so when every piece parses, the pieces are exactly the root's children
// and the reading is the same as the whole file's. False means "read the
// whole file instead", never "the file is bad". release(n) tells that the
// first n bytes are no longer needed; an n below an earlier one, that the
// bytes from there are read again.
bool LoadByParagraph(std::string_view bytes, Loader& loader,
                     const std::function<void(size_t)>& release) {
  static constexpr std::string_view kCut = "\n<p sentences=\"";
  const size_t tail = bytes.rfind(std::string("</") + kRootName);
  if (tail == std::string_view::npos) return false;
  size_t first = bytes.find(kCut);
  first = first == std::string_view::npos || first > tail ? tail : first + 1;
  std::string ignored;

  std::string head(bytes.substr(0, first));
  head.append(bytes.substr(tail));
  if (!CheckRawBytes(head, &ignored)) return false;
  pugi::xml_document xml;
  if (!xml.load_buffer_inplace(head.data(), head.size(), kParseOptions, pugi::encoding_utf8)) {
    return false;
  }
  pugi::xml_node strings;
  if (!loader.ReadHead(xml, bytes.size(), &strings)) return false;
  for (pugi::xml_node child = strings.next_sibling(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) return false;
  }
  xml.reset();
  std::string().swap(head);

  for (size_t start = first; start < tail;) {
    size_t end = bytes.find(kCut, start);
    end = end == std::string_view::npos || end >= tail ? tail : end + 1;
    const std::string_view piece = bytes.substr(start, end - start);
    if (piece.size() > kWindowBytes) {
      if (!LoadParagraphInPieces(piece, loader, [&](size_t n) { release(start + n); })) {
        return false;
      }
      release(end);
      start = end;
      continue;
    }
    if (!CheckRawBytes(piece, &ignored)) return false;
    pugi::xml_document fragment;
    if (!fragment.load_buffer(piece.data(), piece.size(), kParseOptions | pugi::parse_fragment,
                              pugi::encoding_utf8)) {
      return false;
    }
    int elements = 0;
    for (pugi::xml_node child : fragment.children()) {
      if (child.type() == pugi::node_element) {
        if (++elements > 1 || !loader.ReadTopLevel(child)) return false;
      } else if (child.type() != pugi::node_pcdata ||
                 !std::all_of(child.value(), child.value() + std::strlen(child.value()),
                              IsXmlWhitespace)) {
        return false;
      }
    }
    release(end);
    start = end;
  }
  return loader.Finish();
}

Status Parse(std::string_view bytes, const std::function<std::string()>& whole,
             const std::function<void(size_t)>& release, Document* out, std::string* why) {
  std::string ignored;
  std::string& reason = why != nullptr ? *why : ignored;
  reason.clear();
  *out = Document();
  {
    Document document;
    Loader loader(&document, &reason);
    if (LoadByParagraph(bytes, loader, release)) {
      *out = std::move(document);
      return Status::kOk;
    }
  }
  Document document;
  Loader loader(&document, &reason);
  reason.clear();
  if (!LoadWhole(whole(), loader, reason)) return Status::kBadXml;
  *out = std::move(document);
  return Status::kOk;
}

}  // namespace

std::string SerializeXml(const Document& document) {
  std::string out;
  StringWriter writer(&out);
  Write(document, writer);
  return out;
}

bool WriteXml(const Document& document, std::FILE* file) {
  pugi::xml_writer_file writer(file);
  Write(document, writer);
  return !std::ferror(file);
}

Status SaveXml(const Document& document, const char* path) {
  return WriteFileAtomically(path, [&](std::FILE* file) {
    std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    return WriteXml(document, file);
  });
}

Status ParseXml(std::string bytes, Document* out, std::string* why) {
  return Parse(
      bytes, [&] { return std::move(bytes); }, [](size_t) {}, out, why);
}

Status LoadXml(const char* path, Document* out, std::string* why) {
  MappedFile file;
  if (Status status = file.Open(path); status != Status::kOk) {
    *out = Document();
    if (why != nullptr) *why = "cannot read the file";
    return status;
  }
  return Parse(
      file.bytes(), [&] { return std::string(file.bytes()); },
      [&](size_t done) { file.Release(done); }, out, why);
}

}  // namespace quorl
