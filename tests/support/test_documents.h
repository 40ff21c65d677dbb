// Documents for the engine tests: a readable dump to compare them by,
// builders of documents that fill every slot, results set by text, and
// xmllint's opinion of a saved file.
#ifndef QUORL_TESTS_SUPPORT_TEST_DOCUMENTS_H_
#define QUORL_TESTS_SUPPORT_TEST_DOCUMENTS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/document.h"

namespace quorl::testing {

// Bytes outside printable ASCII (and '"', '\\') as \xNN, so that any text
// prints on one line in a failure message.
std::string Escape(std::string_view bytes);
// Only control bytes (and '"', '\\') as \xNN, the rest as it is: so that a
// dump of texts converts between encodings as the texts themselves do.
std::string EscapeControls(std::string_view bytes);
// The text escaped and in quotes, or null.
std::string Quoted(const char* text);

// The whole document, one line per paragraph, sentence and word, with every
// result; two documents are equal exactly when their dumps are.
std::string Dump(const Document& document);

// "" when the texts are equal, else where they first differ with a little
// context, which reads better than two whole dumps.
std::string Mismatch(const std::string& expected, const std::string& actual);

// Paragraphs, each a list of sentences, each a list of words.
using Layout = std::vector<std::vector<std::vector<std::string>>>;

// A document of that layout: a sentence's text is its words joined, a
// paragraph's its sentences joined; words are set as byte ranges, and every
// word carries a result of every kind (some null, some empty). A step the
// document refuses is a SupportFailure.
Document MakeDocument(Encoding encoding, const Layout& layout);

// A small GBK document with two paragraphs, three sentences and results of
// every kind, including null and empty values.
Document SampleDocument();

// A word's results set by text: the text interned in the document's pool,
// then set by id, as a pass does it. The setter's status (kOutOfRange for a
// bad word or head).
Status SetPos(Document& document, int w, std::optional<std::string_view> tag);
Status SetNe(Document& document, int w, std::optional<std::string_view> tag);
Status SetSense(Document& document, int w, std::optional<std::string_view> tag,
                std::optional<std::string_view> explanation);
Status SetParse(Document& document, int w, int head, std::optional<std::string_view> label);

// Whether xmllint can be run; and its complaint about a file ("" when it
// accepts it with --noout).
bool XmllintAvailable();
std::string XmllintErrors(const std::string& path);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_TEST_DOCUMENTS_H_
