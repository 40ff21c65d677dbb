// The clipping the network's training runtime applies inside its sigmoid and
// tanh; both implementations of the kernels follow it.
#ifndef QUORL_ENGINE_NETWORK_NETWORK_MATH_H_
#define QUORL_ENGINE_NETWORK_NETWORK_MATH_H_

namespace quorl::network {

// The sigmoid's input is clipped to [-40, 13].
inline float ClipSigmoidInput(float x) { return x < -40.0f ? -40.0f : (x > 13.0f ? 13.0f : x); }
// tanh(a) is 2 / (1 + exp(min(-2a, 40))) - 1.
inline float ClipTanhExponent(float e) { return e > 40.0f ? 40.0f : e; }

}  // namespace quorl::network

#endif  // QUORL_ENGINE_NETWORK_NETWORK_MATH_H_
