// The fast kernels for x86-64 with AVX2 and FMA (compiled with -mavx2 -mfma).
#define QUORL_KERNEL_NAMESPACE avx2
#define QUORL_KERNEL_NAME "avx2+fma"
#include "engine/network/fast_kernels.inc"
