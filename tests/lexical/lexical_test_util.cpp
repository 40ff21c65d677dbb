/*
 * Gives tests scratch copies of the fixture data to alter, and renders tokens as text to compare.
 */
#include "tests/lexical/lexical_test_util.h"

#include <filesystem>

namespace quorl::testing {

namespace fs = std::filesystem;

std::string FixtureDataDir() { return std::string(QUORL_FIXTURE_DIR) + "/lexical/data"; }

std::string ScratchPath(const std::string& name) {
  // Static, so the first call makes the folder and later calls share it.
  static const ScratchFolder folder(".", "run");
  return folder.Path(name);
}

std::string CopyFixtureData(const std::string& name) {
  fs::path dest = ScratchPath(name);
  // Without this, fs::copy throws on files left by an earlier call with the same name.
  fs::remove_all(dest);
  fs::copy(FixtureDataDir(), dest, fs::copy_options::recursive);
  return dest.string();
}

std::string Dump(std::string_view text, const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    if (!out.empty()) out += ' ';
    // Offsets are in bytes, so text must be what was segmented.
    out.append(text.substr(t.begin, t.length));
    out += '/';
    out += t.pos;
  }
  return out;
}

}  // namespace quorl::testing
