// A seam for tests that link the interface statically: they hand it data of
// their own (fixture folders) in place of the library's data folder.
#ifndef QUORL_ENGINE_EXPORTS_TESTING_H_
#define QUORL_ENGINE_EXPORTS_TESTING_H_

#include "engine/resources.h"

namespace quorl {

// Every later pass reads *resources (which must outlive those calls); null
// goes back to the library's own data folder.
void SetInterfaceResourcesForTesting(const Resources* resources);

}  // namespace quorl

#endif  // QUORL_ENGINE_EXPORTS_TESTING_H_
