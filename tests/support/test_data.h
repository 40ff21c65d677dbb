// The data the passes are handed in tests: the small fixture data the
// project ships, the installed data folder, and a way to hand either to the
// library's interface (linked statically as quorl_interface).
#ifndef QUORL_TESTS_SUPPORT_TEST_DATA_H_
#define QUORL_TESTS_SUPPORT_TEST_DATA_H_

#include <string>

#include "engine/resources.h"

namespace quorl::testing {

// The fixture folder of jieba's files (tests/fixtures/lexical/data).
std::string FixtureLexiconDir();
// The short CC-CEDICT of the fixtures.
std::string FixtureSensesFile();

// The fixture lexicon and senses, read without a compiled copy, so that
// nothing is written into the source tree; the passes use their rule
// methods, since the fixtures hold no learned model.
Resources::Sources FixtureSources();
// The library's own data folder (QUORL_DATA_DIR or the configured one).
Resources::Sources InstalledSources();

// Hands *resources to the interface for as long as it lives.
class ScopedInterfaceResources {
 public:
  explicit ScopedInterfaceResources(const Resources* resources);
  ~ScopedInterfaceResources();
  ScopedInterfaceResources(const ScopedInterfaceResources&) = delete;
  ScopedInterfaceResources& operator=(const ScopedInterfaceResources&) = delete;
};

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_TEST_DATA_H_
