#include "engine/resources.h"

#include <map>
#include <utility>

namespace quorl {

Resources::Sources Resources::InFolder(const std::string& data_dir) {
  Sources sources;
  sources.lexicon_dir = data_dir;
  sources.senses_file = data_dir + "/cedict_ts.u8";
  return sources;
}

Resources::Resources(Sources sources) : sources_(std::move(sources)) {}

std::shared_ptr<const Resources> Resources::Shared(const std::string& data_dir) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<const Resources>> folders;
  const std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<const Resources>& slot = folders[data_dir];
  std::shared_ptr<const Resources> resources = slot.lock();
  if (!resources) {
    resources = std::make_shared<const Resources>(InFolder(data_dir));
    slot = resources;
  }
  return resources;
}

const LoadedData<Lexicon>& Resources::LoadedLexicon() const {
  std::call_once(lexicon_once_, [this] {
    Lexicon::LoadOptions options;
    options.use_cache = sources_.lexicon_cache;
    std::unique_ptr<Lexicon> lexicon;
    lexicon_.status = Lexicon::Load(sources_.lexicon_dir, options, &lexicon, &lexicon_.error);
    lexicon_.data = std::move(lexicon);
  });
  return lexicon_;
}

const LoadedData<SenseDictionary>& Resources::LoadedSenses() const {
  std::call_once(senses_once_, [this] {
    std::unique_ptr<SenseDictionary> senses;
    senses_.status = SenseDictionary::Load(sources_.senses_file, &senses, &senses_.error);
    senses_.data = std::move(senses);
  });
  return senses_;
}

const LoadedData<WorkerPool>& Resources::Workers() const {
  std::call_once(workers_once_, [this] {
    int threads = sources_.threads;
    if (threads <= 0) workers_.status = ThreadSetting(&threads, &workers_.error);
    if (workers_.status == Status::kOk) workers_.data = std::make_unique<const WorkerPool>(threads);
  });
  return workers_;
}

Status Resources::StatusOf(DataSet set) const {
  switch (set) {
    case DataSet::kLexicon:
      return LoadedLexicon().status;
    case DataSet::kSenses:
      return LoadedSenses().status;
  }
  return Status::kInternal;
}

const std::string& Resources::ErrorOf(DataSet set) const {
  static const std::string kNone;
  switch (set) {
    case DataSet::kLexicon:
      return LoadedLexicon().error;
    case DataSet::kSenses:
      return LoadedSenses().error;
  }
  return kNone;
}

}  // namespace quorl
