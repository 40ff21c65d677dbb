// Everything the segmenter looks up, compiled from a data folder: the tag
// set, the prefix dictionary and the tagging model, and the three tags the
// tagger gives by rule ("x", "m", "eng").
#ifndef QUORL_ENGINE_LEXICAL_LEXICON_MODEL_H_
#define QUORL_ENGINE_LEXICAL_LEXICON_MODEL_H_

#include <string>

#include "engine/lexical/pos_hmm.h"
#include "engine/lexical/prefix_dictionary.h"
#include "engine/lexical/tag_set.h"

namespace quorl::lexical {

class BinaryReader;
class BinaryWriter;

struct LexiconModel {
  TagSet tags;
  PrefixDictionary dict;
  PosHmm hmm;
  TagId x_tag = kNoTag;    // punctuation, symbols, characters no word covers
  TagId m_tag = kNoTag;    // numbers
  TagId eng_tag = kNoTag;  // Latin words

  // Reads and compiles every file of the data folder; *error names the file:
  // kPassUnavailable when one is missing or unreadable, kBadData when malformed.
  static Status Compile(const std::string& data_dir, LexiconModel* out, std::string* error);

  void Save(BinaryWriter* out) const;
  // False when the bytes are not a consistent model.
  static bool Restore(BinaryReader* in, LexiconModel* out);
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_LEXICON_MODEL_H_
