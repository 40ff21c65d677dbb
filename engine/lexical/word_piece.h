// A word found in a run of characters: its character positions and its tag.
#ifndef QUORL_ENGINE_LEXICAL_WORD_PIECE_H_
#define QUORL_ENGINE_LEXICAL_WORD_PIECE_H_

#include <cstdint>

#include "engine/lexical/tag_set.h"

namespace quorl::lexical {

struct WordPiece {
  uint32_t begin;  // first character
  uint32_t end;    // one past the last character
  TagId tag;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_WORD_PIECE_H_
