// The engine's outcomes are the public ones (quorl/status.h); the interface
// hands them out as ints.
#ifndef QUORL_ENGINE_CORE_STATUS_H_
#define QUORL_ENGINE_CORE_STATUS_H_

#include "quorl/status.h"

namespace quorl {

inline int ToInt(Status status) { return static_cast<int>(status); }

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_STATUS_H_
