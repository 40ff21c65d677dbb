// The compiled lexicon kept on disk, so that later processes skip parsing
// the text files: beside the data (DATA/quorl_lexicon.cache) when that
// folder is writable, else under $XDG_CACHE_HOME/quorl (default ~/.cache).
// A copy records the data folder and each data file's size and modification
// time; one that does not match them, or fails any check of its bytes, is
// never used, and a fresh one replaces it.
#ifndef QUORL_ENGINE_LEXICAL_LEXICON_CACHE_H_
#define QUORL_ENGINE_LEXICAL_LEXICON_CACHE_H_

#include <string>
#include <vector>

#include "engine/lexical/data_files.h"
#include "engine/lexical/lexicon_model.h"

namespace quorl::lexical {

class LexiconCache {
 public:
  LexiconCache(const std::string& data_dir, const DataStamps& stamps);

  // Where a copy may be, in the order they are tried.
  const std::vector<std::string>& paths() const { return paths_; }

  // Restores *model from the first place that holds a valid, current copy.
  bool Read(LexiconModel* model) const;
  // Writes the model, atomically, to the first place that takes it; the
  // path written, or empty when none did.
  std::string Write(const LexiconModel& model) const;

  // The whole content of a copy of model (exposed for tests).
  std::string Serialize(const LexiconModel& model) const;
  bool Deserialize(const std::string& bytes, LexiconModel* model) const;

 private:
  std::string folder_;  // the data folder's canonical path, as recorded
  DataStamps stamps_;
  std::vector<std::string> paths_;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_LEXICON_CACHE_H_
