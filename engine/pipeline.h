// The analysis passes over a document, one function per pass, and the batch
// run that chains them. Running a pass again replaces its results.
#ifndef QUORL_ENGINE_PIPELINE_H_
#define QUORL_ENGINE_PIPELINE_H_

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/document.h"
#include "engine/core/encoding.h"
#include "engine/core/status.h"

namespace quorl {

// Splits every paragraph into sentences (dropping the old ones and their words).
Status RunSplitSentence(Document& document);

// The passes after sentence splitting, one file each. Each brings the
// analysis it needs first; one whose data is missing returns
// kPassUnavailable and leaves the document as it was.
Status RunOsken(Document& document);
Status RunNer(Document& document);
Status RunWsd(Document& document);
Status RunParser(Document& document);
Status RunSrl(Document& document);

// Whether a module list may name this pass: the names the interface gives
// the passes built into this library.
bool IsKnownPass(std::string_view name);

// Runs the pass of that name; kBadModuleList for a name IsKnownPass rejects.
Status RunPassByName(std::string_view name, Document& document);

// The batch run: reads the module list, builds a document from the input
// text (in the fixed encoding, or detected), runs the listed passes in order
// and saves the result to output. On any failure nothing is written, and
// *message is one line naming the file (and for the list, the line and word).
Status RunBatch(const char* input_path, const char* output_path, const char* modules_path,
                std::optional<Encoding> fixed, std::string* message);

}  // namespace quorl

#endif  // QUORL_ENGINE_PIPELINE_H_
