/*
 * Names the data that tests load and lends a Resources object to the interface. The fixture
 * sources are set field by field, while the installed ones come from the data folder.
 */
#include "tests/support/test_data.h"

#include "engine/core/data_dir.h"
#include "engine/exports_testing.h"

namespace quorl::testing {

std::string FixtureLexiconDir() { return QUORL_FIXTURE_DIR "/lexical/data"; }
std::string FixtureSensesFile() { return QUORL_FIXTURE_DIR "/algorithms/cedict_small.u8"; }

Resources::Sources FixtureSources() {
  Resources::Sources sources;
  sources.lexicon_dir = FixtureLexiconDir();
  sources.senses_file = FixtureSensesFile();
  sources.lexicon_cache = false;
  // The fixture data holds no learned model: the rule methods.
  sources.ner = NerMethod::kRules;
  sources.parser = ParserMethod::kRules;
  return sources;
}

Resources::Sources InstalledSources() { return Resources::InFolder(DataDir()); }

ScopedInterfaceResources::ScopedInterfaceResources(const Resources* resources) {
  SetInterfaceResourcesForTesting(resources);
}

// Puts back null, not the pointer that was set before, so two of these must not be alive at once.
ScopedInterfaceResources::~ScopedInterfaceResources() { SetInterfaceResourcesForTesting(nullptr); }

}  // namespace quorl::testing
