// The linguistic data the passes read, loaded once per process on first use
// from the data folder. A failed load is remembered too: the pass that needs
// the data then reports kPassUnavailable, and the message says which file.
#ifndef QUORL_ENGINE_SHARED_DATA_H_
#define QUORL_ENGINE_SHARED_DATA_H_

#include <string>

#include "engine/lexical/segmenter.h"
#include "engine/passes/sense_dictionary.h"

namespace quorl {

// Null when jieba's dictionary or tables could not be loaded.
const Lexicon* SharedLexicon();
// Null when CC-CEDICT could not be loaded.
const SenseDictionary* SharedSenses();

// One line for every data set whose load failed so far; empty if none did.
std::string DataLoadErrors();

}  // namespace quorl

#endif  // QUORL_ENGINE_SHARED_DATA_H_
