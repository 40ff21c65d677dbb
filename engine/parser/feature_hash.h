// The hashes that name the parser's features: fixed 64-bit functions, the
// same on every machine, so a model trained once scores alike everywhere.
#ifndef QUORL_ENGINE_PARSER_FEATURE_HASH_H_
#define QUORL_ENGINE_PARSER_FEATURE_HASH_H_

#include <cstdint>
#include <string_view>

namespace quorl {

// FNV-1a over the bytes, then a final mix so that short texts spread over
// all 64 bits.
inline uint64_t HashText(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// Combines two hashes, order-sensitive (splitmix64's finaliser over a sum).
inline uint64_t HashMix(uint64_t a, uint64_t b) {
  uint64_t x = a * 0x9e3779b97f4a7c15ull + b + 0x632be59bd9b4e019ull;
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_FEATURE_HASH_H_
