#include "engine/passes/pass_plan.h"

#include <vector>

#include "engine/core/release_memory.h"
#include "engine/passes/passes.h"

namespace quorl {
namespace {

struct PassEntry {
  Pass pass;
  const char* name;
  Status (*run)(Document&, const Resources&);
  std::optional<Pass> builds_on;  // the one pass whose results it reads
};

// The one table of the passes: names, and what each builds on.
const PassEntry kPasses[] = {
    {Pass::kSplitSentence, "SplitSentence", &RunSplitSentence, std::nullopt},
    {Pass::kOsken, "OSKEN", &RunOsken, Pass::kSplitSentence},
    {Pass::kNer, "NER", &RunNer, Pass::kOsken},
    {Pass::kWsd, "WSD", &RunWsd, Pass::kOsken},
    {Pass::kParser, "GParser", &RunParser, Pass::kOsken},
    {Pass::kSrl, "SRL", &RunSrl, Pass::kParser},
};

const PassEntry& EntryOf(Pass pass) { return kPasses[static_cast<int>(pass)]; }

// The data sets the pass reads, with the methods the settings chose.
std::vector<DataSet> DataOf(Pass pass, const Resources& resources) {
  switch (pass) {
    case Pass::kOsken:
      return {DataSet::kLexicon};
    case Pass::kWsd:
      return {DataSet::kSenses};
    case Pass::kNer:
      switch (resources.ner_method()) {
        case NerMethod::kTrained:
          return {DataSet::kNetwork, DataSet::kEntityModel};
        case NerMethod::kRules:
          return {};
      }
      return {};
    case Pass::kParser:
      if (resources.parser_method() == ParserMethod::kRules) return {};
      // The model says whether it reads the lexical network's labels.
      if (resources.parser_model() != nullptr && resources.parser_model()->uses_network()) {
        return {DataSet::kParserModel, DataSet::kNetwork};
      }
      return {DataSet::kParserModel};
    default:
      return {};
  }
}

// Whether the document already holds what the pass gives, so that a pass
// building on it need not run it first.
bool Has(Pass pass, const Document& document) {
  switch (pass) {
    case Pass::kSplitSentence:
      return document.sentence_count() > 0 || document.paragraph_count() == 0;
    case Pass::kOsken:
      return document.word_count() > 0;
    case Pass::kParser:
      if (document.word_count() == 0) return false;
      for (int w = 0; w < document.word_count(); ++w) {
        if (!document.Parse(w)) return false;
      }
      return true;
    default:
      return false;  // no pass builds on the others
  }
}

// The passes RunPass runs for `pass`, earliest first: the pass itself, and
// before it each pass it builds on whose results the document lacks.
std::vector<Pass> Chain(Pass pass, const Document& document) {
  std::vector<Pass> chain{pass};
  for (std::optional<Pass> before = EntryOf(pass).builds_on; before && !Has(*before, document);
       before = EntryOf(*before).builds_on) {
    chain.insert(chain.begin(), *before);
  }
  return chain;
}

}  // namespace

const char* PassName(Pass pass) { return EntryOf(pass).name; }

std::optional<Pass> PassNamed(std::string_view name) {
  for (const PassEntry& entry : kPasses) {
    if (name == entry.name) return entry.pass;
  }
  return std::nullopt;
}

bool BuildsOn(Pass pass, Pass earlier) {
  for (std::optional<Pass> before = EntryOf(pass).builds_on; before;
       before = EntryOf(*before).builds_on) {
    if (*before == earlier) return true;
  }
  return false;
}

Status RunPass(Pass pass, Document& document, const Resources& resources) {
  if (Status status = resources.SettingsStatus(); status != Status::kOk) return status;
  const std::vector<Pass> chain = Chain(pass, document);
  for (Pass step : chain) {
    for (DataSet data : DataOf(step, resources)) {
      if (Status status = resources.StatusOf(data); status != Status::kOk) return status;
    }
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    if (Status status = EntryOf(chain[i]).run(document, resources); status != Status::kOk) {
      return status;
    }
    // The next pass should not stand on this one's freed buffers.
    if (i + 1 < chain.size()) ReleaseFreedMemory();
  }
  return Status::kOk;
}

std::string MissingDataOf(Pass pass, const Document& document, const Resources& resources) {
  std::string missing = resources.SettingsError();
  if (resources.SettingsStatus() != Status::kOk) return missing;
  for (Pass step : Chain(pass, document)) {
    for (DataSet data : DataOf(step, resources)) {
      const std::string& error = resources.ErrorOf(data);
      if (resources.StatusOf(data) == Status::kOk || error.empty()) continue;
      if (!missing.empty()) missing += "; ";
      missing += error;
    }
  }
  return missing;
}

}  // namespace quorl
