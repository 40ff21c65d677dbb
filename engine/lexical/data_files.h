// The files of a data folder laid out as jieba ships them, and the two ways
// the lexicon touches them: reading one whole, and keying all of them by
// content, to tell whether a compiled copy is still current.
#ifndef QUORL_ENGINE_LEXICAL_DATA_FILES_H_
#define QUORL_ENGINE_LEXICAL_DATA_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/status.h"

namespace quorl::lexical {

enum DataFile {
  kDictFile,
  kFinalsegStartFile,
  kFinalsegTransFile,
  kFinalsegEmitFile,
  kPossegStartFile,
  kPossegTransFile,
  kPossegEmitFile,
  kPossegCharStateFile,
  kDataFileCount
};

// The file's path in the data folder ("DIR/posseg/prob_emit.py").
std::string DataFilePath(const std::string& data_dir, DataFile file);

// A data file larger than this is refused as malformed (jieba's largest is 5 MB).
inline constexpr uint64_t kMaxDataFileBytes = uint64_t{256} << 20;

// The file's bytes. It is opened without blocking and must be a regular
// file: anything else (a FIFO, a device, a folder) is missing data, as an
// absent file is: kPassUnavailable with *error "cannot read PATH: reason".
// kBadData with *error naming the file when it is larger than
// kMaxDataFileBytes.
Status ReadDataFile(const std::string& path, std::string* text, std::string* error);

// A 64-bit hash of a stream of bytes, seeded; fast (several GB/s) and well
// mixed, not meant to resist anyone crafting collisions. Cutting the stream
// differently gives the same digest.
class Hasher {
 public:
  explicit Hasher(uint64_t seed);
  void Update(std::string_view bytes);
  uint64_t Digest() const;

 private:
  void Blocks(const char* p, size_t count);  // count 32-byte blocks

  uint64_t lane_[4];
  char pending_[32];
  size_t pending_size_ = 0;
  uint64_t size_ = 0;
};
uint64_t HashBytes(std::string_view bytes, uint64_t seed);

// Reads every data file, so that one missing or unreadable is found even when
// a compiled copy would spare reading it, and hashes their contents (and
// sizes) into *key. kPassUnavailable as ReadDataFile gives it, for the first
// file that fails.
Status KeyDataFiles(const std::string& data_dir, uint64_t* key, std::string* error);

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_DATA_FILES_H_
