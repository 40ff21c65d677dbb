// The batch run behind main2: a document from a text file, the passes a
// module list names, in order, and the result saved.
#ifndef QUORL_ENGINE_BATCH_H_
#define QUORL_ENGINE_BATCH_H_

#include <optional>
#include <string>

#include "engine/core/encoding.h"
#include "engine/core/status.h"
#include "engine/resources.h"

namespace quorl {

// Reads the module list, builds a document from the input text (in the
// fixed encoding, or detected), runs the listed passes in order and saves
// the result to output. On any failure nothing is written, and *message is
// one line naming the file (and for the list, the line and word).
Status RunBatch(const char* input_path, const char* output_path, const char* modules_path,
                std::optional<Encoding> fixed, const Resources& resources, std::string* message);

}  // namespace quorl

#endif  // QUORL_ENGINE_BATCH_H_
