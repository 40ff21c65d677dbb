// The fast kernels for any x86-64 (SSE2).
#define QUORL_KERNEL_NAMESPACE baseline
#define QUORL_KERNEL_NAME "sse2"
#include "engine/network/fast_kernels.inc"
