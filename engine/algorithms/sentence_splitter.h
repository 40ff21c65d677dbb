// Sentence splitting, in a document's own encoding.
//
// A sentence ends after a run of sentence-final marks: the full stop 。 (and
// the half-width ｡), ？ ！ … ⋯ ‼ ⁇ ⁈ ⁉, ASCII ? and !, and ASCII . or the
// full-width ． when they end a sentence. Such a dot does not end one when the
// next character is an ASCII letter, digit or other ASCII punctuation, or a
// full-width letter or digit ("3.5", "a.b", "etc.,"); before a blank, a
// closing mark, any other character or the end it does. The semicolon never
// ends a sentence. Closing quotation marks and brackets right after the run
// (” ’ 」 』 ） 》 】 〉 〕 ］ ｝ ＂ ＇ and ASCII " ' ) ] }) stay with the
// sentence, and so do the blanks after them. A paragraph without such marks
// is one sentence.
//
// Stepping is by whole characters, so a split never falls inside a two-byte
// character whose second byte looks like an ASCII mark; an invalid byte is
// a character of its own. The sentences of a paragraph, joined, give back
// the paragraph byte for byte, and none is empty.
#ifndef QUORL_ENGINE_CORE_SENTENCE_SPLITTER_H_
#define QUORL_ENGINE_CORE_SENTENCE_SPLITTER_H_

#include <string_view>
#include <vector>

#include "engine/core/encoding.h"

namespace quorl {

// The sentences of one paragraph, as pieces of text; none for an empty text.
std::vector<std::string_view> SplitIntoSentences(std::string_view text, Encoding encoding);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_SENTENCE_SPLITTER_H_
