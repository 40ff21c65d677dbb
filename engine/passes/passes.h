// The six analysis passes over a document. Each does its own work only, on
// a document that already has what it builds on, and replaces its own
// results if it ran before; pass_plan.h brings the earlier analyses first
// and checks the data. A pass whose data is missing returns its load status
// (kPassUnavailable or kBadData) and leaves the document as it was.
#ifndef QUORL_ENGINE_PASSES_PASSES_H_
#define QUORL_ENGINE_PASSES_PASSES_H_

#include "engine/core/document.h"
#include "engine/core/status.h"
#include "engine/resources.h"

namespace quorl {

// Splits every paragraph into sentences, dropping the old ones and their words.
Status RunSplitSentence(Document& document, const Resources& resources);
// Words and part-of-speech tags for every sentence, replacing the old words.
Status RunOsken(Document& document, const Resources& resources);
// An entity tag for every word.
Status RunNer(Document& document, const Resources& resources);
// A sense and its explanation for every word the sense dictionary lists.
Status RunWsd(Document& document, const Resources& resources);
// A dependency tree for every sentence.
Status RunParser(Document& document, const Resources& resources);
// The arguments of every predicate, read from the parse.
Status RunSrl(Document& document, const Resources& resources);

}  // namespace quorl

#endif  // QUORL_ENGINE_PASSES_PASSES_H_
