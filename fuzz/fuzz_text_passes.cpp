// Arbitrary text through every pass, then the result checked and saved: the
// saved file must load back as the same document, every text and every
// result of every word identical.
//
// The first byte picks the encoding the library is told to use (none, GBK,
// UTF-8); the rest is the text, which ends at its first zero byte.
//
// The passes read the small fixture data assembled in the build tree, which
// keeps each run fast and holds no learned model, so they use their rule
// methods; QUORL_FUZZ_REAL_DATA=1 keeps the QUORL_DATA_DIR of the
// environment (or the installed data), and the learned methods, instead.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/quorl_dll.h"
#include "engine/core/encoding.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/document_invariants.h"
#include "tests/support/files.h"
#include "tests/support/interface_walk.h"

namespace support = quorl::testing;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* real = std::getenv("QUORL_FUZZ_REAL_DATA");
  if (real == nullptr || real[0] == '\0' || real[0] == '0') {
    setenv("QUORL_DATA_DIR", QUORL_FUZZ_DATA_DIR, 1);
    setenv("QUORL_NER", "rules", 1);
    setenv("QUORL_PARSER", "rules", 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const support::ScratchFolder folder(support::TempDir(), "quorl_fuzz");
  static const std::string first = folder.Path("first.xml");
  static const std::string second = folder.Path("second.xml");
  if (size == 0) return 0;

  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  std::string_view body = text;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);

  quorl::Encoding encoding = quorl::DetectEncoding(body);
  switch (data[0] % 3) {
    case 0:
      unsetenv("QUORL_ENCODING");
      break;
    case 1:
      setenv("QUORL_ENCODING", "gbk", 1);
      encoding = quorl::Encoding::kGbk;
      break;
    default:
      setenv("QUORL_ENCODING", "utf-8", 1);
      encoding = quorl::Encoding::kUtf8;
      break;
  }

  FUZZ_CHECK(KAVRO::CreateDOMFromString(text.c_str()) == 0, "text refused");
  FUZZ_CHECK(KAVRO::SplitSentence() == 0, "SplitSentence failed");
  FUZZ_CHECK(KAVRO::OSKEN() == 0, "OSKEN failed");
  FUZZ_CHECK(KAVRO::NER() == 0, "NER failed");
  FUZZ_CHECK(KAVRO::WSD() == 0, "WSD failed");
  FUZZ_CHECK(KAVRO::GParser() == 0, "GParser failed");
  FUZZ_CHECK(KAVRO::SRL() == 0, "SRL failed");

  const support::InterfaceWalk analysed = support::WalkInterface();
  FuzzExpectNoProblems(analysed.problems, "the interface walk");
  FuzzExpectNoProblems(support::ParagraphProblems(), "sentences and their paragraph");
  FuzzExpectNoProblems(support::CoverageProblems(encoding), "words and their sentence");
  FuzzExpectNoProblems(support::EntityProblems(), "entity tags");
  FuzzExpectNoProblems(support::TreeProblems(), "parses");
  FuzzExpectNoProblems(support::RoleProblems(), "semantic roles");

  FUZZ_CHECK(KAVRO::SaveDOM(first.c_str()) == 0, "an analysed document did not save");
  FUZZ_CHECK(KAVRO::CreateDOMFromXml(first.c_str()) == 0, "a saved document did not load");
  FUZZ_CHECK(support::DumpDocument() == analysed.dump, "the document changed on a round trip");
  FUZZ_CHECK(KAVRO::SaveDOM(second.c_str()) == 0, "a reloaded document did not save");
  FUZZ_CHECK(support::ReadFile(first) == support::ReadFile(second),
             "saving twice gave different bytes");
  return 0;
}
