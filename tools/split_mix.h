// The trainers' random numbers: splitmix64, a fixed generator that gives the
// same sequence on every machine, so that a model's bytes follow from its
// data and seed alone.
#ifndef QUORL_TOOLS_SPLIT_MIX_H_
#define QUORL_TOOLS_SPLIT_MIX_H_

#include <cstdint>

namespace quorl {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1), from the top 53 bits.
  double Uniform() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

 private:
  uint64_t state_;
};

}  // namespace quorl

#endif  // QUORL_TOOLS_SPLIT_MIX_H_
