/*
 * Turns the XML of a saved document into a Document, stopping at the first fault with a message in
 * *why. CheckRawBytes has to see the bytes before pugixml does, because parsing resolves
 * references and hides what was written. Loader then expects its calls in file order: ReadHead
 * fills the declared counts and the string id table, paragraphs with their sentences follow, and
 * Finish compares the totals. A sentence's words are walked twice, texts and then annotations.
 * Texts travel as views into the tree or into scratch_, so each is stored in the document or
 * copied before scratch_ is cleared.
 */
#include "engine/core/xml_reader.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace quorl {

namespace {

// 0 to 15, or -1 for a character that is no hex digit.
int HexDigitValue(char d) {
  if (d >= '0' && d <= '9') return d - '0';
  if (d >= 'A' && d <= 'F') return d - 'A' + 10;
  if (d >= 'a' && d <= 'f') return d - 'a' + 10;
  return -1;
}

// An empty string counts as blank, since the loop then finds nothing to object to.
bool IsXmlBlank(const char* text) {
  for (; *text != '\0'; ++text) {
    if (!IsXmlWhitespace(*text)) return false;
  }
  return true;
}

// The longest reference a strict parser may take, "&#x10FFFF;" with room to
// spare: an '&' without its ';' this close is refused.
constexpr size_t kLongestReference = 12;

// Whether name (between '&' and ';') is a reference XML 1.0 allows: a
// predefined entity, or a character reference to a character it allows.
bool IsAllowedReference(std::string_view name) {
  if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos") {
    return true;
  }
  // A lone "#" is too short to index name[1]. An upper-case "#X41" is refused as well: it is taken
  // as decimal, and 'X' is no digit.
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  uint64_t cp = 0;
  for (char d : digits) {
    const int value = HexDigitValue(d);
    // HexDigitValue also accepts letters, so a decimal reference such as "#1F" has to be stopped
    // by the value > 9 test.
    if (value < 0 || (!hex && value > 9)) return false;
    // For "#x4E2D" cp goes 4, 78, 1250, 20013. It cannot overflow: CheckRawBytes passes names of
    // at most 11 characters, so at most nine hex digits, or 36 bits, arrive here.
    cp = cp * (hex ? 16 : 10) + static_cast<uint64_t>(value);
  }
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Accepts an optional '-' and decimal digits up to the end of the text, so an empty text, a '+' or
// a blank anywhere fails. Leading zeros are allowed. *out is written only on success.
bool ParseInt(const char* text, int64_t min, int64_t max, int64_t* out) {
  const char* at = text;
  const bool negative = *at == '-';
  if (negative) ++at;
  if (*at < '0' || *at > '9') return false;
  int64_t value = 0;
  for (; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return false;
    value = value * 10 + (*at - '0');
    // Stops long digit runs before they overflow: value is at most 2^40 when the next digit comes,
    // and ten times that plus 9 still fits in 64 bits. The limit lies above the 32-bit ranges the
    // callers ask for.
    if (value > (int64_t{1} << 40)) return false;
  }
  if (negative) value = -value;
  if (value < min || value > max) return false;
  *out = value;
  return true;
}

}  // namespace

int CountElementsAmidBlanks(pugi::xml_node parent) {
  int elements = 0;
  for (pugi::xml_node child : parent.children()) {
    // Comments never show up here, because the parse options leave them out of the tree. A CDATA
    // section does, and it gives -1 even when it holds only blanks.
    if (child.type() == pugi::node_element) {
      ++elements;
    } else if (child.type() != pugi::node_pcdata || !IsXmlBlank(child.value())) {
      return -1;
    }
  }
  return elements;
}

pugi::xml_node FirstElement(pugi::xml_node parent) {
  // Gives a null node when there is no element; ReadText turns that into its "expected" failure,
  // so callers pass the result on untested.
  return parent.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
}

// What pugixml accepts but a strict parser rejects, or what pugixml would
// silently change: see xml_store.h.
bool CheckRawBytes(std::string_view bytes, uint64_t base, bool more_follow, size_t* checked,
                   std::string* why) {
  // The messages end in a space so that the offset can follow. It is an offset in the file, not in
  // this piece: with base 100 and i 5 the text reads "at offset 105".
  const auto fail = [&](size_t i, const std::string& what) {
    *checked = i;
    *why = what + "at offset " + std::to_string(base + i);
    return false;
  };
  // Works on single bytes whatever the encoding. That holds for GBK too, whose trail bytes start
  // at 0x40 and so are never mistaken for '&', ';' or a control byte.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      return fail(i, "control byte " + std::to_string(c) + " ");
    }
    if (c != '&') continue;
    // One byte more than kLongestReference, so a ';' may stand at index 12 at the latest.
    const std::string_view reference = bytes.substr(i, kLongestReference + 1);
    const size_t semicolon = reference.find(';');
    if (semicolon == std::string_view::npos) {
      // Waiting makes sense only if the bytes ran out before the limit. With 12 bytes left and no
      // ';', the next byte could still be one; with 13 in view the reference is already too long
      // and fails, even if more bytes follow.
      if (more_follow && reference.size() <= kLongestReference) {
        *checked = i;  // the rest of the reference is still to come
        return true;
      }
      return fail(i, "unterminated reference ");
    }
    const std::string_view name = reference.substr(1, semicolon - 1);
    if (!IsAllowedReference(name)) {
      return fail(i, "reference &" + std::string(name) + "; is not allowed, ");
    }
  }
  *checked = bytes.size();
  return true;
}

// One attribute an element may carry: a decimal int within [min, max].
struct Loader::IntAttribute {
  const char* name;
  int64_t min;
  int64_t max;
  // Tells an attribute that is missing from one that is there with the value 0.
  bool present = false;
  int64_t value = 0;
};

// Fills in the table entries that node carries. Missing attributes are no fault here; callers test
// `present` for those they require. The table must be fresh for each node, or an entry left from
// the last one would count as repeated.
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

bool Loader::CheckChildren(pugi::xml_node parent) {
  if (CountElementsAmidBlanks(parent) < 0) {
    return Fail(std::string("stray text in <") + parent.name() + ">");
  }
  return true;
}

// Sets *text to the content of a <name> element, decoded if it carries hex="1", and to an empty
// view if it has none. The view points into the tree or into scratch_, so the caller must use it
// before clearing scratch_ or dropping the tree.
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
    // The length is found by the closing NUL. No text is cut short by this, since CheckRawBytes
    // refuses both a raw zero byte and "&#0;".
    std::string_view piece(child.value());
    if (++pieces == 1) {
      content = piece;
    } else {
      // A single piece stays a view into the tree; a copy is made only when a second one appears.
      // "ab" followed by a CDATA section "cd" becomes one scratch_ entry "abcd". content is taken
      // anew after each append, which may move the string's bytes.
      if (pieces == 2) scratch_.emplace_back(content);
      scratch_.back().append(piece);
      content = scratch_.back();
    }
  }
  if (!hex) {
    *text = content;
    return true;
  }
  // Checked on the joined content, so a digit pair may be split between two pieces.
  if (content.size() % 2 != 0) return Fail("odd hex text");
  std::string decoded;
  decoded.reserve(content.size() / 2);
  for (size_t i = 0; i < content.size(); i += 2) {
    const int high = HexDigitValue(content[i]), low = HexDigitValue(content[i + 1]);
    if (high < 0 || low < 0) return Fail("bad hex text");
    // "4A" gives 4 * 16 + 10 = 74, the byte 'J'.
    const int value = high * 16 + low;
    decoded.push_back(static_cast<char>(value));
  }
  // The string is moved into the deque before the view is taken, because a short string keeps its
  // bytes inside the object and a view of `decoded` would dangle.
  scratch_.push_back(std::move(decoded));
  *text = scratch_.back();
  return true;
}

// Translates a string number from the file into the document's pool id. A missing attribute and
// the number 0 both give 0. ReadStrings must have run, or ids_ is empty and any number given is
// out of range.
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
  // Slot 0 stands for "no string", so the first <str> gets number 1, which is how the writer
  // counts them.
  ids_.assign(1, 0);
  for (pugi::xml_node node = strings.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    std::string_view text;
    if (!ReadText(node, "str", &text)) return false;
    // The file's number is the position in ids_, and the pool's id is the value there, so the two
    // need not agree.
    ids_.push_back(document_.Intern(text));
    scratch_.clear();
  }
  return true;
}

// Adds the paragraph and its text, and sets up the sentence counting that BeginSentence and
// EndParagraph rely on. *text is left at the <t>, so the caller goes on with the siblings after
// it.
bool Loader::BeginParagraph(pugi::xml_node node, pugi::xml_node* text) {
  if (document_.paragraph_count() >= counts_[kParagraphs]) {
    return Fail("more paragraphs than the document's count");
  }
  if (std::strcmp(node.name(), "p") != 0)
    return Fail(std::string("unexpected <") + node.name() + ">");
  IntAttribute count{"sentences", 0, INT32_MAX};
  if (!ReadInts(node, &count, 1) || !CheckChildren(node)) return false;
  // sentences="0" is fine; only leaving the attribute out is a fault.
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
  // Counted before anything else is looked at: with two sentences declared, the third call makes 3
  // > 2 and fails without touching the document.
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
  // The buffers gather one sentence's words over several AddWordTexts calls, so they are emptied
  // here and not in AddWordTexts.
  word_bytes_.clear();
  word_ends_.clear();
  return true;
}

bool Loader::AddWordTexts(pugi::xml_node first) {
  for (pugi::xml_node word = first; word; word = word.next_sibling()) {
    if (word.type() != pugi::node_element) continue;
    // Tested before the word is stored, so the buffers never hold more words than were declared.
    if (static_cast<int64_t>(word_ends_.size()) >= words_declared_) {
      return Fail("more words than the sentence's count");
    }
    if (std::strcmp(word.name(), "w") != 0)
      return Fail(std::string("unexpected <") + word.name() + ">");
    std::string_view text;
    if (!CheckChildren(word) || !ReadText(FirstElement(word), "t", &text)) return false;
    word_bytes_.append(text);
    // Ends are running totals: the words "ab", "" and "c" give the bytes "abc" and the ends 2, 2,
    // 3. An empty word simply repeats the end before it.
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
  // The views are made only now, when word_bytes_ no longer grows; an append could move its bytes
  // and leave earlier views dangling.
  word_views_.clear();
  word_views_.reserve(word_ends_.size());
  size_t begin = 0;
  for (size_t end : word_ends_) {
    // For the ends 2, 2, 3 the views cover [0,2), [2,2) and [2,3).
    word_views_.emplace_back(word_bytes_.data() + begin, end - begin);
    begin = end;
  }
  if (document_.SetWordTexts(sentence_, word_views_) != Status::kOk) return Fail("too many words");
  // A huge sentence's buffers go now; the usual small ones serve the next.
  if (word_ends_.size() > kKeptWords) {
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity.
    std::string().swap(word_bytes_);
    std::vector<size_t>().swap(word_ends_);
    std::vector<std::string_view>().swap(word_views_);
  }
  return true;
}

bool Loader::AddWords(pugi::xml_node first) {
  // The sentence's words have consecutive indexes from here. words_done_ carries on from batch to
  // batch: with first_word 40 and three words done, the next is word 43.
  const int first_word = document_.FirstWord(sentence_);
  for (pugi::xml_node word = first; word; word = word.next_sibling()) {
    if (word.type() != pugi::node_element) continue;
    if (words_done_ >= words_declared_) return Fail("more words than the sentence's count");
    if (!ReadWord(word, first_word + static_cast<int>(words_done_++))) return false;
  }
  return true;
}

bool Loader::EndSentence() {
  // EndWordTexts has already matched the number of texts; this catches a second walk that covered
  // fewer words than the first.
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
  // Siblings that are not elements can be skipped, since BeginParagraph has made sure through
  // CheckChildren that they are blank.
  for (pugi::xml_node child = text.next_sibling(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && !ReadSentence(child)) return false;
  }
  return EndParagraph();
}

bool Loader::ReadSentence(pugi::xml_node node) {
  pugi::xml_node text;
  // The && chain fixes the order and stops at the first failure, which keeps that failure's
  // message. Both walks start at the same sibling, just after the <t>.
  return BeginSentence(node, &text) && AddWordTexts(text.next_sibling()) && EndWordTexts() &&
         AddWords(text.next_sibling()) && EndSentence();
}

// Stores the annotations of word w, whose text must already be set. Failures may come after some
// setters have run, which is acceptable because a failed reading's document is thrown away.
bool Loader::ReadWord(pugi::xml_node node, int w) {
  enum { kPos, kNe, kSense, kExplain, kHead, kLabel, kArgs, kCount };
  // The rows must stand in the order of the enum above, which indexes them. Only head may be
  // negative, and only -1.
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
  // The first element is the <t>, checked and stored by AddWordTexts, so the arguments start with
  // the sibling after it.
  pugi::xml_node child = FirstElement(node);
  for (child = child.next_sibling(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), "arg") != 0)
      return Fail(std::string("unexpected <") + child.name() + ">");
    // Without args no <arg> may appear at all. With args="1" the second <arg> makes 2 > 1 and
    // fails before it is added.
    if (!attributes[kArgs].present || ++arguments > attributes[kArgs].value) {
      return Fail("more arguments than the word's count");
    }
    IntAttribute span[3] = {
        {"type", 0, UINT32_MAX}, {"first", 0, INT32_MAX}, {"last", 0, INT32_MAX}};
    uint32_t type;
    if (!ReadInts(child, span, 3) || !ReadId(span[0], &type)) return false;
    // Even a single blank between the tags is refused, since the parse options keep whitespace
    // that is an element's whole content.
    if (child.first_child()) return Fail("content inside <arg>");
    if (!span[1].present || !span[2].present) return Fail("<arg> without its span");
    if (document_.AddArgumentId(w, type, static_cast<int>(span[1].value),
                                static_cast<int>(span[2].value)) != Status::kOk) {
      return Fail("argument span outside the sentence");
    }
  }
  if (attributes[kArgs].present) {
    if (arguments != attributes[kArgs].value) return Fail("fewer arguments than the word's count");
    // args="0" is not the same as no args: the writer prints the attribute for a word flagged as
    // having arguments, even if there are none. The loop added nothing in that case, so the empty
    // list is set explicitly.
    if (arguments == 0) document_.SetArguments(w, {});
  }
  return true;
}

bool Loader::ReadHead(pugi::xml_document& xml, size_t file_size, pugi::xml_node* strings) {
  pugi::xml_node declaration = xml.first_child();
  if (declaration.type() != pugi::node_declaration) return Fail("no XML declaration");
  // A declaration without an encoding gives an empty string here and ends in the "unsupported"
  // failure.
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
    // Only the declaration already read is passed over; a second one, or a second root, is a
    // fault.
    if (node.type() == pugi::node_declaration && node == declaration) continue;
    if (node.type() != pugi::node_element || root) return Fail("content outside the root element");
    root = node;
  }
  if (!root || std::strcmp(root.name(), kXmlRootName) != 0) {
    return Fail(std::string("root element is not <") + kXmlRootName + ">");
  }
  IntAttribute counts[kCountCount] = {{"version", 0, INT32_MAX},
                                      {"paragraphs", 0, INT32_MAX},
                                      {"sentences", 0, INT32_MAX},
                                      {"words", 0, INT32_MAX},
                                      {"strings", 0, UINT32_MAX - 1}};
  if (!ReadInts(root, counts, kCountCount) || !CheckChildren(root)) return false;
  // Compared before the loop below, so a missing version is reported as an unsupported one.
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
    // A 2000-byte file claiming a million paragraphs reserves room for 2000 / 20 = 100. Too small
    // a hint costs only later growth.
    return std::min(static_cast<size_t>(count), file_size / min_bytes);
  };
  document_.ReserveParagraphs(hint(counts_[kParagraphs], 20), 0);
  document_.ReserveSentences(hint(counts_[kSentences], 20), 0);
  document_.ReserveWords(hint(counts_[kWords], 12), 0);

  *strings = FirstElement(root);
  if (!*strings || std::strcmp(strings->name(), "strings") != 0) return Fail("expected <strings>");
  if (!ReadStrings(*strings)) return false;
  // Slot 0 is no string of the file, hence the - 1.
  if (static_cast<int64_t>(ids_.size() - 1) != counts_[kStrings]) {
    return Fail("string count does not match");
  }
  return true;
}

// Whatever is not a <p>, a second <strings> included, is refused by name in BeginParagraph.
bool Loader::ReadTopLevel(pugi::xml_node node) { return ReadParagraph(node); }

bool Loader::Finish() {
  // Too many paragraphs were already refused in BeginParagraph, so this finds too few. The
  // sentence and word totals are compared only here, as the earlier checks go by each paragraph's
  // and sentence's own count.
  if (document_.paragraph_count() != counts_[kParagraphs])
    return Fail("paragraph count does not match");
  if (document_.sentence_count() != counts_[kSentences])
    return Fail("sentence count does not match");
  if (document_.word_count() != counts_[kWords]) return Fail("word count does not match");
  return true;
}

Status ReadWholeXml(std::string bytes, Document* document, std::string* why) {
  size_t checked;
  // Nothing follows the last byte, so a reference cut off by the end of the file is a fault here.
  if (!CheckRawBytes(bytes, 0, false, &checked, why)) return Status::kBadXml;
  pugi::xml_document xml;
  const size_t size = bytes.size();
  // The tree is built inside `bytes`, which must therefore stay alive and untouched as long as xml
  // is used. Naming UTF-8 keeps pugixml from converting anything: a GBK file's bytes reach the
  // document as they stand, and ReadHead picks the encoding from the declaration.
  const pugi::xml_parse_result parsed =
      xml.load_buffer_inplace(bytes.data(), size, kXmlParseOptions, pugi::encoding_utf8);
  if (!parsed) {
    *why = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
    return Status::kBadXml;
  }
  Loader loader(document, why);
  pugi::xml_node strings;
  if (!loader.ReadHead(xml, size, &strings)) return Status::kBadXml;
  for (pugi::xml_node child = strings.next_sibling(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && !loader.ReadTopLevel(child)) return Status::kBadXml;
  }
  // A file that ends early in whole paragraphs passes the loop above; only Finish notices it.
  return loader.Finish() ? Status::kOk : Status::kBadXml;
}

}  // namespace quorl
