// Arbitrary bytes as a saved document. Whatever loads must be safe to read
// in every index form, must save, and must load back as the same document;
// saving that again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/quorl_dll.h"
#include "fuzz/document_walk.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = quorl_fuzz::ScratchPath("input.xml");
  static const std::string first = quorl_fuzz::ScratchPath("first.xml");
  static const std::string second = quorl_fuzz::ScratchPath("second.xml");

  quorl_fuzz::WriteFile(input, data, size);
  if (KAVRO::CreateDOMFromXml(input.c_str()) != 0) {
    // A refused file leaves no document behind.
    FUZZ_CHECK(KAVRO::CountParagraphInDocument() == 0, "refused file left paragraphs");
    FUZZ_CHECK(KAVRO::CountWordInDocument() == 0, "refused file left words");
    return 0;
  }
  const std::string loaded = quorl_fuzz::WalkDocument();

  FUZZ_CHECK(KAVRO::SaveDOM(first.c_str()) == 0, "a loaded document did not save");
  FUZZ_CHECK(KAVRO::CreateDOMFromXml(first.c_str()) == 0, "a saved document did not load");
  FUZZ_CHECK(quorl_fuzz::WalkDocument() == loaded, "the document changed on a round trip");

  FUZZ_CHECK(KAVRO::SaveDOM(second.c_str()) == 0, "a reloaded document did not save");
  FUZZ_CHECK(quorl_fuzz::ReadFile(first) == quorl_fuzz::ReadFile(second),
             "saving twice gave different bytes");
  return 0;
}
