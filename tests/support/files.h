// Files and scratch folders, for tests and fuzz targets alike.
#ifndef QUORL_TESTS_SUPPORT_FILES_H_
#define QUORL_TESTS_SUPPORT_FILES_H_

#include <string>
#include <string_view>

namespace quorl::testing {

// The file's whole contents; one that cannot be read is a SupportFailure
// and reads as "".
std::string ReadFile(const std::string& path);

// Replaces the file's contents; a failed write is a SupportFailure.
void WriteFile(const std::string& path, std::string_view bytes);

// True when something is at path (a file, a folder, a link to either).
bool FileExists(const std::string& path);

// $TMPDIR when it is an absolute path, else /tmp.
std::string TempDir();

// A fresh folder of its own (mkdtemp) inside parent, named prefix.XXXXXX,
// removed with everything in it when dropped. One that cannot be made is a
// SupportFailure (path() is then "").
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& parent = ".", const std::string& prefix = "scratch");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, as an absolute path.
  const std::string& path() const { return path_; }
  // The path of name inside the folder.
  std::string Path(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_FILES_H_
