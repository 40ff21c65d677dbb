// The files of a data folder laid out as jieba ships them, and the two ways
// the lexicon touches them: reading one whole, and stamping it (size and
// modification time) to tell whether a compiled copy is still current.
#ifndef QUORL_ENGINE_LEXICAL_DATA_FILES_H_
#define QUORL_ENGINE_LEXICAL_DATA_FILES_H_

#include <array>
#include <cstdint>
#include <string>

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

// The file's path relative to the data folder ("posseg/prob_emit.py").
const char* DataFileName(DataFile file);
std::string DataFilePath(const std::string& data_dir, DataFile file);

struct FileStamp {
  uint64_t size = 0;
  int64_t mtime_ns = 0;
  bool operator==(const FileStamp& other) const {
    return size == other.size && mtime_ns == other.mtime_ns;
  }
};
using DataStamps = std::array<FileStamp, kDataFileCount>;

// The file's bytes; kPassUnavailable with *error "cannot read PATH: reason".
Status ReadWholeFile(const std::string& path, std::string* text, std::string* error);

// Stamps every data file, opening each so that an unreadable one is found
// even when a compiled copy would spare reading it. kPassUnavailable with
// *error naming the first file that is missing or unreadable.
Status StampDataFiles(const std::string& data_dir, DataStamps* stamps, std::string* error);

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_DATA_FILES_H_
