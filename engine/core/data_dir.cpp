#include "engine/core/data_dir.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#ifndef QUORL_DEFAULT_DATA_DIR
#error "QUORL_DEFAULT_DATA_DIR must be defined by the build"
#endif
#ifndef QUORL_DATA_DIR_FROM_LIBRARY
#error "QUORL_DATA_DIR_FROM_LIBRARY must be defined by the build"
#endif

namespace quorl {
namespace {

// Any object of this file: its address tells dladdr which loaded file holds the code.
const char kAnchor = 0;

// The installed data folder beside the file this code was loaded from, as
// an absolute path without "..", or "" when there is none. A library in a
// build tree has none beside it, so there the configured folder serves.
std::string FolderBesideLibrary() {
  Dl_info info;
  if (dladdr(&kAnchor, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0') {
    return "";
  }
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" +
         QUORL_DATA_DIR_FROM_LIBRARY;
  char resolved[PATH_MAX];
  struct stat info_of_folder;
  if (realpath(path.c_str(), resolved) == nullptr || stat(resolved, &info_of_folder) != 0 ||
      !S_ISDIR(info_of_folder.st_mode)) {
    return "";
  }
  return resolved;
}

}  // namespace

std::string DataDir() {
  const char* value = std::getenv("QUORL_DATA_DIR");
  if (value != nullptr && *value != '\0') return value;
  // Where the library lies does not change while it is loaded.
  static const std::string beside = FolderBesideLibrary();
  if (!beside.empty()) return beside;
  return QUORL_DEFAULT_DATA_DIR;
}

}  // namespace quorl
