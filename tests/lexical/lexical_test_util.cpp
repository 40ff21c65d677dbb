/*
 * Gives the lexical tests their file handling and a printable form of tokens. Scratch paths hang
 * off one per-process folder, and CopyFixtureData builds its copies there, so they go away with
 * it. Dump turns tokens back into text that a test can compare with a literal.
 */
#include "tests/lexical/lexical_test_util.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace quorl::testing {

namespace fs = std::filesystem;

std::string FixtureDataDir() { return std::string(QUORL_FIXTURE_DIR) + "/lexical/data"; }

std::string ScratchPath(const std::string& name) {
  struct Folder {
    fs::path path = fs::current_path() / ("run-" + std::to_string(getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  };
  // Made by the first call and destroyed at normal process exit, which is what deletes the folder.
  static const Folder folder;
  return (folder.path / name).string();
}

std::string CopyFixtureData(const std::string& name) {
  fs::path dest = ScratchPath(name);
  // Without this, a second copy under the same name would fail, as fs::copy refuses to overwrite
  // files by default.
  fs::remove_all(dest);
  fs::copy(FixtureDataDir(), dest, fs::copy_options::recursive);
  return dest.string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Dump(std::string_view text, const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    if (!out.empty()) out += ' ';
    out.append(text.substr(t.begin, t.length));
    out += '/';
    out += t.pos;
  }
  return out;
}

}  // namespace quorl::testing
