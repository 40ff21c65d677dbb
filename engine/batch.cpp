#include "engine/batch.h"

#include <vector>

#include "engine/core/document.h"
#include "engine/core/file_io.h"
#include "engine/core/messages.h"
#include "engine/core/module_list.h"
#include "engine/core/release_memory.h"
#include "engine/core/text_import.h"
#include "engine/core/xml_store.h"
#include "engine/passes/pass_plan.h"

namespace quorl {
namespace {

// A pass run again drops the results of every pass that builds on it, so a
// list that names a pass after one built on it would lose those results:
// such a list is refused before anything runs.
Status CheckModuleOrder(const std::vector<ModuleEntry>& modules, const char* modules_path,
                        std::string* message) {
  constexpr int kPassCount = static_cast<int>(Pass::kSrl) + 1;
  const ModuleEntry* first_of[kPassCount] = {};
  for (const ModuleEntry& module : modules) {
    const Pass pass = *PassNamed(module.name);
    for (int earlier = 0; earlier < kPassCount; ++earlier) {
      const ModuleEntry* before = first_of[earlier];
      if (before == nullptr || !BuildsOn(static_cast<Pass>(earlier), pass)) continue;
      *message = QuoteForMessage(modules_path) + ":" + std::to_string(module.line) + ": module \"" +
                 module.name + "\" comes after \"" + before->name + "\" (line " +
                 std::to_string(before->line) + "), which builds on it and would lose its results";
      return Status::kBadModuleList;
    }
    if (first_of[static_cast<int>(pass)] == nullptr) first_of[static_cast<int>(pass)] = &module;
  }
  return Status::kOk;
}

}  // namespace

Status RunBatch(const char* input_path, const char* output_path, const char* modules_path,
                std::optional<Encoding> fixed, const Resources& resources, std::string* message) {
  if (input_path == nullptr || output_path == nullptr || modules_path == nullptr) {
    *message = "missing file name";
    return Status::kBadArgument;
  }
  std::vector<ModuleEntry> modules;
  const auto is_pass = [](std::string_view name) { return PassNamed(name).has_value(); };
  if (Status status = ReadModuleList(modules_path, is_pass, &modules, message);
      status != Status::kOk) {
    return status;
  }
  if (Status status = CheckModuleOrder(modules, modules_path, message); status != Status::kOk) {
    return status;
  }
  // The batch's input is a file in a folder, never a stream: a FIFO or a
  // device in its place is refused at once instead of waited on or read
  // to the size limit.
  constexpr ReadLimits kInputLimits{true, kMaxTextBytes};
  std::string text;
  if (Status status = ReadWholeFile(input_path, &text, nullptr, kInputLimits);
      status != Status::kOk) {
    *message = QuoteForMessage(input_path) +
               (status == Status::kTooLarge ? ": the input text is too large for a document"
                                            : ": cannot read the input text");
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
    const Pass pass = *PassNamed(module.name);
    status = RunPass(pass, document, resources);
    ReleaseFreedMemory();
    if (status != Status::kOk) {
      *message = QuoteForMessage(modules_path) + ":" + std::to_string(module.line) + ": module \"" +
                 module.name + "\" failed: " + StatusMessage(status);
      if (const std::string missing = MissingDataOf(pass, document, resources); !missing.empty()) {
        *message += " (" + missing + ")";
      }
      return status;
    }
  }
  status = SaveXml(document, output_path, nullptr, resources.workers());
  if (status != Status::kOk) {
    *message = QuoteForMessage(output_path) + ": cannot write the document";
  }
  return status;
}

}  // namespace quorl
