/*
 * Drives a batch run: the module list is read and its names checked first, the input text becomes
 * one Document, each listed pass works on that Document in turn, and the result is saved as XML
 * last. One table of names and functions serves both the check and the dispatch, so a name
 * accepted while the list is read can also be run. The first step that fails ends the run with its
 * status and a message.
 */
#include "engine/pipeline.h"

#include <iterator>
#include <vector>

#include "engine/core/file_io.h"
#include "engine/core/module_list.h"
#include "engine/core/release_memory.h"
#include "engine/core/sentence_splitter.h"
#include "engine/core/text_import.h"
#include "engine/core/xml_store.h"
#include "engine/shared_data.h"

namespace quorl {

namespace {

struct PassEntry {
  std::string_view name;
  Status (*run)(Document&);
};

// The passes a module list may name, as the interface names them.
constexpr PassEntry kBuiltPasses[] = {
    {"SplitSentence", &RunSplitSentence},
    {"OSKEN", &RunOsken},
    {"NER", &RunNer},
    {"WSD", &RunWsd},
    {"GParser", &RunParser},
    {"SRL", &RunSrl},
};

const PassEntry* FindPass(std::string_view name) {
  for (const PassEntry& entry : kBuiltPasses) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

Status RunSplitSentence(Document& document) {
  try {
    return SplitSentences(&document);
  } catch (...) {
    // No half-split document: either every paragraph is split or none.
    document.ClearSentences();
    // The exception goes on to the caller unchanged. A status that is returned and not thrown
    // passes through without this clearing.
    throw;
  }
}

bool IsKnownPass(std::string_view name) { return FindPass(name) != nullptr; }

Status RunPassByName(std::string_view name, Document& document) {
  const PassEntry* entry = FindPass(name);
  return entry == nullptr ? Status::kBadModuleList : entry->run(document);
}

Status RunBatch(const char* input_path, const char* output_path, const char* modules_path,
                std::optional<Encoding> fixed, std::string* message) {
  if (input_path == nullptr || output_path == nullptr || modules_path == nullptr) {
    *message = "missing file name";
    return Status::kBadArgument;
  }
  std::vector<ModuleEntry> modules;
  // Read before the input text, so a bad list ends the run before any document is built.
  if (Status status = ReadModuleList(modules_path, &IsKnownPass, &modules, message);
      status != Status::kOk) {
    return status;
  }
  std::string text;
  if (Status status = ReadWholeFile(input_path, &text); status != Status::kOk) {
    *message = QuoteForMessage(input_path) + ": cannot read the input text";
    return status;
  }
  Document document;
  Status status = BuildFromText(text, fixed, &document);
  std::string().swap(text);  // the document holds its own copy
  if (status != Status::kOk) {
    *message = QuoteForMessage(input_path) + ": " + StatusMessage(status);
    return status;
  }
  for (const ModuleEntry& module : modules) {
    status = RunPassByName(module.name, document);
    // Called before the status is tested, so it also runs after a pass that failed.
    ReleaseFreedMemory();
    if (status != Status::kOk) {
      *message = QuoteForMessage(modules_path) + ":" + std::to_string(module.line) + ": module \"" +
                 module.name + "\" failed: " + StatusMessage(status);
      if (status == Status::kPassUnavailable) {
        // The flags behind this text last as long as the process, so it can also name data that an
        // earlier run failed to load.
        if (const std::string errors = DataLoadErrors(); !errors.empty()) {
          *message += " (" + errors + ")";
        }
      }
      return status;
    }
  }
  status = SaveXml(document, output_path);
  if (status != Status::kOk) {
    *message = QuoteForMessage(output_path) + ": cannot write the document";
  }
  return status;
}

}  // namespace quorl
