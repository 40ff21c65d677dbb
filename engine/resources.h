// The linguistic data the passes read, as one value: the library's interface
// makes one for its data folder and hands it to every pass, and tests make
// their own from fixture data. Each data set is loaded on first use, once,
// even when several threads ask at the same moment; a failed load is kept
// too, with its status and a message naming the file.
#ifndef QUORL_ENGINE_RESOURCES_H_
#define QUORL_ENGINE_RESOURCES_H_

#include <memory>
#include <mutex>
#include <string>

#include "engine/algorithms/sense_dictionary.h"
#include "engine/core/status.h"
#include "engine/core/worker_pool.h"
#include "engine/lexical/segmenter.h"

namespace quorl {

// The data sets a pass may need.
enum class DataSet { kLexicon, kSenses };

// One data set as loaded: the data, or null with the load's status and message.
template <typename Data>
struct LoadedData {
  std::unique_ptr<const Data> data;
  Status status = Status::kOk;
  std::string error;
};

class Resources {
 public:
  // Where each data set comes from.
  struct Sources {
    std::string lexicon_dir;  // jieba's dict.txt, finalseg/ and posseg/
    std::string senses_file;  // CC-CEDICT
    // Keep a compiled copy of the lexicon (see Lexicon::LoadOptions); tests
    // reading fixture data from the source tree turn it off.
    bool lexicon_cache = true;
    // The threads the passes run on; 0 takes QUORL_THREADS, or else every
    // processor the process may use.
    int threads = 0;
  };
  // Every data set from its usual place in one data folder.
  static Sources InFolder(const std::string& data_dir);

  explicit Resources(Sources sources);
  // The data of one folder, shared by every caller that asks for that folder
  // while any of them holds it.
  static std::shared_ptr<const Resources> Shared(const std::string& data_dir);
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // The data, loaded now if it was not; null when it cannot be loaded.
  const Lexicon* lexicon() const { return LoadedLexicon().data.get(); }
  const SenseDictionary* senses() const { return LoadedSenses().data.get(); }

  // The load's status (loading it now if need be), and its one-line message
  // ("" when loaded).
  Status StatusOf(DataSet set) const;
  const std::string& ErrorOf(DataSet set) const;

  // The threads the passes share out their work on, started on first use;
  // null when QUORL_THREADS names no thread count, WorkerError() then says so.
  const WorkerPool* workers() const { return Workers().data.get(); }
  Status WorkerStatus() const { return Workers().status; }
  const std::string& WorkerError() const { return Workers().error; }

 private:
  const LoadedData<Lexicon>& LoadedLexicon() const;
  const LoadedData<SenseDictionary>& LoadedSenses() const;
  const LoadedData<WorkerPool>& Workers() const;

  Sources sources_;
  mutable std::once_flag lexicon_once_;
  mutable LoadedData<Lexicon> lexicon_;
  mutable std::once_flag senses_once_;
  mutable LoadedData<SenseDictionary> senses_;
  mutable std::once_flag workers_once_;
  mutable LoadedData<WorkerPool> workers_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_RESOURCES_H_
