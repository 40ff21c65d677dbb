// Picks the fast kernels' build for the CPU the library runs on.
#include "engine/network/kernels.h"

namespace quorl::network {
namespace avx2 {
const KernelSet& Kernels();
}
namespace baseline {
const KernelSet& Kernels();
}

const KernelSet& FastKernels() {
  static const KernelSet& kChosen = [] () -> const KernelSet& {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return avx2::Kernels();
    return baseline::Kernels();
  }();
  return kChosen;
}

const KernelSet& BaselineKernels() { return baseline::Kernels(); }

}  // namespace quorl::network
