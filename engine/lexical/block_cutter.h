// Cuts one word block (a maximal run of word characters) the way jieba's
// posseg does with its Markov model on: the best dictionary route; runs of
// single characters gathered, then kept as characters when the run is itself
// a dictionary word, else cut again, Han by the tagging model, digits and
// Latin letters by rule.
#ifndef QUORL_ENGINE_LEXICAL_BLOCK_CUTTER_H_
#define QUORL_ENGINE_LEXICAL_BLOCK_CUTTER_H_

#include <cstdint>
#include <vector>

#include "engine/lexical/char_class.h"
#include "engine/lexical/lexicon_model.h"
#include "engine/lexical/pos_hmm.h"
#include "engine/lexical/route.h"
#include "engine/lexical/word_piece.h"

namespace quorl::lexical {

struct BlockScratch {
  Route route;
  PosHmmScratch hmm;
};

// Appends the tagged words of block[0..n) (word symbols, n >= 1, with their
// dictionary codes in codes[0..n)) to *out, positions offset by base.
void CutBlock(const LexiconModel& model, const Symbol* block, const PrefixDictionary::Code* codes,
              uint32_t n, uint32_t base, BlockScratch* scratch, std::vector<WordPiece>* out);

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_BLOCK_CUTTER_H_
