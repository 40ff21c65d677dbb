/*
 * Holds a data folder's files and settings behind lazy, run-once loaders. Constructing the object
 * reads nothing: the first accessor that needs a data set runs its load under that set's own
 * once_flag, and the status, message and pointer stay in a mutable member that later callers read
 * without a lock. StatusOf and ErrorOf go through the same loaders, so asking about a data set
 * also loads it. The entity layer is the one set that depends on another, and pulls in the network
 * first. Settings follow the same pattern, mixing explicit sources with environment variables.
 */
#include "engine/resources.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "engine/core/messages.h"

namespace quorl {
namespace {

// Unset and empty both choose the learned parser, and the match is exact, so "Rules" is refused.
// On refusal *method is not written and keeps the caller's default.
Status ParserSetting(ParserMethod* method, std::string* error) {
  const char* value = std::getenv("QUORL_PARSER");
  // A string_view must not be built from a null pointer, which getenv returns for an unset
  // variable.
  const std::string_view setting = value == nullptr ? "" : value;
  if (setting.empty()) {
    *method = ParserMethod::kLearned;
  } else if (setting == "rules") {
    *method = ParserMethod::kRules;
  } else {
    *error = "QUORL_PARSER=\"" + QuoteForMessage(setting) +
             "\" is no parser method: rules, or unset for the trained parser";
    return Status::kBadSetting;
  }
  return Status::kOk;
}

Status NerSetting(NerMethod* method, std::string* error) {
  const char* value = std::getenv("QUORL_NER");
  const std::string_view setting = value == nullptr ? "" : value;
  if (setting.empty()) {
    *method = NerMethod::kTrained;
  } else if (setting == "rules") {
    *method = NerMethod::kRules;
  } else {
    *error = "QUORL_NER=\"" + QuoteForMessage(setting) +
             "\" is no entity method: rules, or unset for the trained layer";
    return Status::kBadSetting;
  }
  return Status::kOk;
}

}  // namespace

Resources::Sources Resources::InFolder(const std::string& data_dir) {
  Sources sources;
  sources.lexicon_dir = data_dir;
  sources.senses_file = data_dir + "/cedict_ts.u8";
  sources.network_dir = data_dir + "/" + kLexicalNetworkFolder;
  sources.entity_model = data_dir + "/entities_gsd.qent";
  sources.parser_model = data_dir + "/zh_parser.qpm";
  return sources;
}

Resources::Resources(Sources sources) : sources_(std::move(sources)) {}

// The map holds weak pointers, so it keeps no data alive: once the last holder lets go, the next
// call builds a new object that loads again. Keys are compared as spelled, so "data" and "data/"
// get separate objects. The lock covers only lookup and construction, not the loads.
std::shared_ptr<const Resources> Resources::Shared(const std::string& data_dir) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<const Resources>> folders;
  const std::lock_guard<std::mutex> lock(mutex);
  // A folder not seen before gets an empty weak_ptr here, whose lock() is null just like an
  // expired one, so both cases take the branch below.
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

const LoadedData<LexicalNetwork>& Resources::LoadedNetwork() const {
  std::call_once(network_once_, [this] {
    network_.status = LexicalNetwork::Load(sources_.network_dir, &network_.data, &network_.error);
  });
  return network_;
}

const LoadedData<EntityRecognizer>& Resources::LoadedEntities() const {
  // This runs network_once_ inside entities_once_. The flags differ, so that is fine as long as
  // loading the network never asks for the entities, which would deadlock.
  std::call_once(entities_once_, [this] {
    const LexicalNetwork* network = this->network();
    // Only the status is copied; entities_.error stays empty, and the message is found under
    // kNetwork.
    if (network == nullptr) {
      // The network's own failure is reported as its own.
      entities_.status = StatusOf(DataSet::kNetwork);
      return;
    }
    entities_.status = EntityRecognizer::Load(network, sources_.entity_model, sources_.senses_file,
                                              &entities_.data, &entities_.error);
  });
  return entities_;
}

const LoadedData<ParserModel>& Resources::LoadedParser() const {
  std::call_once(parser_once_, [this] {
    std::unique_ptr<ParserModel> model;
    parser_.status = ParserModel::Load(sources_.parser_model, &model, &parser_.error);
    parser_.data = std::move(model);
  });
  return parser_;
}

const Resources::Settings& Resources::LoadedSettings() const {
  std::call_once(settings_once_, [this] {
    int threads = sources_.threads;
    if (threads <= 0) settings_.status = ThreadSetting(&threads, &settings_.error);
    // Threads, NER and parser are settled in that order and the first failure stops the rest. With
    // both QUORL_NER and QUORL_PARSER set to "x", only QUORL_NER is reported, the parser stays
    // kLearned and no pool is made.
    if (settings_.status == Status::kOk) {
      if (sources_.ner) {
        settings_.ner = *sources_.ner;
      } else {
        settings_.status = NerSetting(&settings_.ner, &settings_.error);
      }
    }
    if (settings_.status == Status::kOk) {
      if (sources_.parser) {
        settings_.parser = *sources_.parser;
      } else {
        settings_.status = ParserSetting(&settings_.parser, &settings_.error);
      }
    }
    if (settings_.status == Status::kOk) {
      settings_.workers = std::make_unique<const WorkerPool>(threads);
    }
  });
  return settings_;
}

// After a bad setting this still returns a value, the default kTrained if QUORL_NER was the bad
// one, so check SettingsStatus() first.
NerMethod Resources::ner_method() const { return LoadedSettings().ner; }
ParserMethod Resources::parser_method() const { return LoadedSettings().parser; }

Status Resources::StatusOf(DataSet set) const {
  switch (set) {
    case DataSet::kLexicon:
      return LoadedLexicon().status;
    case DataSet::kSenses:
      return LoadedSenses().status;
    case DataSet::kNetwork:
      return LoadedNetwork().status;
    case DataSet::kEntityModel:
      return LoadedEntities().status;
    case DataSet::kParserModel:
      return LoadedParser().status;
  }
  return Status::kInternal;
}

const std::string& Resources::ErrorOf(DataSet set) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  switch (set) {
    case DataSet::kLexicon:
      return LoadedLexicon().error;
    case DataSet::kSenses:
      return LoadedSenses().error;
    case DataSet::kNetwork:
      return LoadedNetwork().error;
    case DataSet::kEntityModel:
      return LoadedEntities().error;
    case DataSet::kParserModel:
      return LoadedParser().error;
  }
  return kNone;
}

}  // namespace quorl
