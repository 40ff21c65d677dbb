// The strict reading of saved documents (every check xml_store.h lists),
// over pugixml trees: the whole file as one tree, which is the definitive
// reading, and the Loader that also takes a file's elements a few at a time
// from the windowed reading.
#ifndef QUORL_ENGINE_CORE_XML_READER_H_
#define QUORL_ENGINE_CORE_XML_READER_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/document.h"
#include "engine/core/status.h"
#include "engine/core/xml_store.h"

namespace quorl {

// Every parse keeps the declaration and a lone whitespace text, and leaves
// line ends alone: a CR in a text is data, not a line end.
inline constexpr unsigned kXmlParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration) &
    ~pugi::parse_eol;

// The most bytes one tree is built from: a file read whole, or one piece of
// a windowed reading. A document's texts live behind 32-bit offsets, so no
// saved document needs more in one piece; a larger file gives kTooLarge.
inline constexpr uint64_t kMaxXmlTreeBytes = uint64_t{1} << 32;

// XML's whitespace: space, tab, line feed, carriage return.
inline bool IsXmlWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// How many element children parent has; -1 when anything but whitespace
// (text, a CDATA section) stands between them.
int CountElementsAmidBlanks(pugi::xml_node parent);

pugi::xml_node FirstElement(pugi::xml_node parent);

// Checks bytes, which lie at offset `base` of their file, for what a strict
// parser rejects and pugixml would let through or change: false with *why
// naming the first fault. With more_follow, a reference that may run past
// the end is left for the next call: *checked says how many bytes passed.
bool CheckRawBytes(std::string_view bytes, uint64_t base, bool more_follow, size_t* checked,
                   std::string* why);

// Reads a document's elements into *document, checking each as it comes.
// A false return leaves *why saying what was wrong and the document half
// read: the caller throws it away.
class Loader {
 public:
  Loader(Document* document, std::string* why) : document_(*document), why_(*why) {}

  // The declaration, the root and its counts, and the strings; *strings is
  // then the <strings> element, after which the paragraphs follow.
  // file_size bounds what the root's counts may make us reserve.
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
  struct IntAttribute;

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

// The whole file as one tree: the definitive reading, which every other
// reading must agree with. Consumes bytes; kBadXml with *why on any fault,
// *document then half read.
Status ReadWholeXml(std::string bytes, Document* document, std::string* why);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_XML_READER_H_
