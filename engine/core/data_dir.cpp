/*
 * Chooses the data directory on each call: QUORL_DATA_DIR if set and not empty, else the build's
 * default.
 */
#include "engine/core/data_dir.h"

#include <cstdlib>

#ifndef QUORL_DEFAULT_DATA_DIR
#error "QUORL_DEFAULT_DATA_DIR must be defined by the build"
#endif

namespace quorl {

std::string DataDir() {
  const char* value = std::getenv("QUORL_DATA_DIR");
  if (value != nullptr && *value != '\0') return value;
  return QUORL_DEFAULT_DATA_DIR;
}

}  // namespace quorl
