// Where the library finds its linguistic data.
#ifndef QUORL_ENGINE_CORE_DATA_DIR_H_
#define QUORL_ENGINE_CORE_DATA_DIR_H_

#include <string>

namespace quorl {

// The QUORL_DATA_DIR environment variable when set and non-empty; else the
// data folder installed beside the library that holds this code (share/quorl
// next to its lib/), when that folder exists; else the folder fixed when the
// library was configured.
std::string DataDir();

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_DATA_DIR_H_
