// Saved documents: our own XML schema, written and read with pugixml.
//
// Format version 1, in the document's own encoding (declared in the XML
// declaration as "GBK" or "UTF-8"; texts are written as their bytes):
//
//   <?xml version="1.0" encoding="GBK"?>
//   <quorl-document version="1" paragraphs="P" sentences="S" words="W" strings="N">
//   <strings>
//   <str>n</str>                       one per pooled text; ids count from 1
//   </strings>
//   <p sentences="k"><t>paragraph text</t>
//   <s words="m"><t>sentence text</t>
//   <w pos="id" ne="id" sense="id" explain="id" head="h" label="id" args="a"><t>word</t>
//      <arg type="id" first="f" last="l"/> ...</w>
//   </s>
//   </p>
//   </quorl-document>
//
// Numbers are attributes, texts are element content (attribute values would
// be normalised). Tags, explanations, labels and argument types are ids into
// <strings>; 0 means "no value". On <w> every attribute is optional: pos and
// ne are absent when unset; `sense` (with optional `explain`) is present
// exactly when the sense pass filled the word, `head` (with optional `label`,
// head -1 for the root, else a word index within the sentence) when the
// parse did, and `args` (the number of <arg> children) when the role
// labeller did. Argument spans are inclusive word indices within the sentence.
// The file has no line end after the root's end tag, so every proper prefix
// of a saved file is malformed.
//
// Lossless escape: a text is written as plain content only if it is valid
// in the document's encoding, holds no byte below 0x20 but tab and line
// feed, and (in UTF-8) no U+FFFE or U+FFFF. Any other text (carriage
// returns, zero and other control bytes, invalid bytes) is written whole as
// the upper-case hex of its bytes, marked by an attribute:
// <t hex="1">0D0A41</t>. So every file is well-formed XML 1.0 that strict
// parsers accept, and every text reads back byte for byte.
//
// Loading checks everything: the version, every count against the elements
// present, every id, head and span against what it points into, numbers as
// whole decimal ints in range, no unknown element or attribute. It also
// rejects what a strict parser rejects but pugixml would let through and
// change: raw control bytes, zero bytes, character references to characters
// XML forbids (&#0; would cut a text short), undefined entities. An '&' in a
// CDATA section or comment is rejected too, which our writer never produces.
#ifndef QUORL_ENGINE_CORE_XML_STORE_H_
#define QUORL_ENGINE_CORE_XML_STORE_H_

#include <cstdio>
#include <string>

#include "engine/core/document.h"
#include "engine/core/status.h"

namespace quorl {

class WorkerPool;

inline constexpr int kXmlFormatVersion = 1;
inline constexpr char kXmlRootName[] = "quorl-document";

// The saved form of the document, as bytes. With workers, its paragraphs
// are printed on them, a piece each, and come out with the same bytes.
std::string SerializeXml(const Document& document, const WorkerPool* workers = nullptr);

// Writes the saved form to an open file; false when a write fails.
bool WriteXml(const Document& document, std::FILE* file, const WorkerPool* workers = nullptr);

// Saves with WriteFileAtomically (file_io.h), so a failed save leaves the
// old file as it was: kIoError when it cannot write, or when the target is
// neither a regular file nor a link to one; *why then says so in one line.
Status SaveXml(const Document& document, const char* path, std::string* why = nullptr,
               const WorkerPool* workers = nullptr);

// Replaces *out with the document saved in bytes (consumed), or with an
// empty document and kBadXml; *why then says what was wrong, in one line.
// (kTooLarge: over 4 GiB that are not laid out as our writer lays them out.)
Status ParseXml(std::string bytes, Document* out, std::string* why = nullptr);

// ParseXml on a file, read a window at a time (never mapped): a file cut
// short while it loads gives kBadXml, one that cannot be read kIoError, an
// empty document either way. A pipe or device is read to its end, but is
// refused at the first byte no saved file holds (kBadXml, so /dev/zero is
// refused at once) and past 4 GiB (kTooLarge).
Status LoadXml(const char* path, Document* out, std::string* why = nullptr);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_XML_STORE_H_
