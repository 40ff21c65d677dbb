// Arbitrary bytes as a saved document. Whatever loads must be safe to read
// in every index form, must save, and must load back as the same document;
// saving that again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/quorl_dll.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/files.h"
#include "tests/support/interface_walk.h"

namespace support = quorl::testing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const support::ScratchFolder folder(support::TempDir(), "quorl_fuzz");
  static const std::string input = folder.Path("input.xml");
  static const std::string first = folder.Path("first.xml");
  static const std::string second = folder.Path("second.xml");

  support::WriteFile(input, std::string_view(reinterpret_cast<const char*>(data), size));
  if (KAVRO::CreateDOMFromXml(input.c_str()) != 0) {
    // A refused file leaves no document behind.
    FUZZ_CHECK(KAVRO::CountParagraphInDocument() == 0, "refused file left paragraphs");
    FUZZ_CHECK(KAVRO::CountWordInDocument() == 0, "refused file left words");
    return 0;
  }
  const support::InterfaceWalk loaded = support::WalkInterface();
  FuzzExpectNoProblems(loaded.problems, "the interface walk");

  FUZZ_CHECK(KAVRO::SaveDOM(first.c_str()) == 0, "a loaded document did not save");
  FUZZ_CHECK(KAVRO::CreateDOMFromXml(first.c_str()) == 0, "a saved document did not load");
  const support::InterfaceWalk reloaded = support::WalkInterface();
  FUZZ_CHECK(reloaded.dump == loaded.dump, "the document changed on a round trip");
  FuzzExpectNoProblems(reloaded.problems, "the interface walk after a round trip");

  FUZZ_CHECK(KAVRO::SaveDOM(second.c_str()) == 0, "a reloaded document did not save");
  FUZZ_CHECK(support::ReadFile(first) == support::ReadFile(second),
             "saving twice gave different bytes");
  return 0;
}
