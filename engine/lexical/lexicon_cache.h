// The compiled lexicon kept on disk, so that later processes skip parsing
// the text files: beside the data (DATA/quorl_lexicon.cache), else under
// $XDG_CACHE_HOME/quorl (default ~/.cache/quorl, made with mode 0700).
//
// Trust: a copy is read only when it is a regular file (not a link) that the
// running user or root owns, in a folder the running user or root owns, and
// neither group nor others can write the file or the folder; one that fails
// this counts as no copy. A copy is written only into such a folder, never
// through a link or over anything but a regular file, by the engine's atomic
// writer, with mode 0644.
//
// Currency: a copy records its data folder and a 64-bit hash of the
// contents of every data file; it is current only when both match. The
// hash, unlike sizes and times, follows edits that keep a file's size and
// restore its modification time (touch -d, cp -p, rsync -t, tar). Measured
// on jieba's 12 MB of data from the page cache (bench/osken_throughput's
// key_ms): reading and hashing them takes about 3 ms of a load from the copy
// of 25 to 35 ms. Keying on size, times, inode and device instead would save
// those 3 ms but miss an edit within a file system's time granularity, and
// take a copied folder's unchanged data for new.
//
// Any failure to read a copy (absent, untrusted, of another format, a size
// its header does not account for or above 256 MiB, a bad checksum, a
// malformed model, memory running out) means no copy: the caller rebuilds
// from the sources. A copy's header is read and checked before any of the
// rest, so an oversized or sparse file costs nothing.
#ifndef QUORL_ENGINE_LEXICAL_LEXICON_CACHE_H_
#define QUORL_ENGINE_LEXICAL_LEXICON_CACHE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lexical/lexicon_model.h"

namespace quorl::lexical {

class LexiconCache {
 public:
  // A copy larger than this is never read.
  static constexpr uint64_t kMaxBytes = uint64_t{256} << 20;

  // Copies of the model compiled from data_dir, whose files hash to key
  // (KeyDataFiles).
  LexiconCache(const std::string& data_dir, uint64_t key);

  // Restores *model from the first place that holds a trusted, current copy.
  bool Read(LexiconModel* model) const;
  // Writes the model to the first place that takes it; the path written, or
  // empty when none did.
  std::string Write(const LexiconModel& model) const;

  // The whole content of a copy of model (exposed for tests and the fuzzer).
  std::string Serialize(const LexiconModel& model) const;
  // A copy's content around a saved model's bytes: a current header, with
  // their checksum.
  std::string Frame(std::string_view payload) const;
  // Restores *model from a copy's bytes; false when they are not a current,
  // intact copy for this folder and key.
  bool Deserialize(std::string_view bytes, LexiconModel* model) const;

 private:
  struct Place {
    std::string folder;
    std::string name;
    bool user_folder;  // made on demand, mode 0700
  };

  std::string folder_;  // the data folder's canonical path, as recorded
  uint64_t key_;
  std::vector<Place> places_;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_LEXICON_CACHE_H_
