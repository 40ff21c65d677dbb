// The trained entity layer's parameters, and their file (models/README.md):
// a BiGRU over the lexical network's first-layer states, an emission over
// the entity tags with hashed indicator features added, and CRF weights; a
// file may hold several such members, averaged.
#ifndef QUORL_ENGINE_ENTITIES_ENTITY_MODEL_H_
#define QUORL_ENGINE_ENTITIES_ENTITY_MODEL_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/status.h"
#include "engine/entities/entity_tags.h"
#include "engine/network/kernels.h"

namespace quorl::entities {

inline constexpr size_t kInputWidth = 256;                 // the first layer's states
inline constexpr size_t kHidden = network::kHidden;        // 128 per direction
inline constexpr size_t kGates = 3 * kHidden;
inline constexpr size_t kProjWidth = 2 * kGates;           // forward and reverse side by side
inline constexpr size_t kStateWidth = 2 * kHidden;

struct EntityModel {
  uint32_t buckets = 0;       // rows of the hashed feature table
  uint32_t templates = 0;     // feature templates per character
  std::vector<float> proj_w;  // kInputWidth × kProjWidth
  std::vector<float> proj_b;  // kProjWidth (the GRU biases folded in)
  std::vector<float> gru[2];  // forward, reverse: [H×2H] gates then [H×H] candidate
  std::vector<float> emis_w;  // kStateWidth × kTagStride, zero past kTags
  std::vector<float> emis_b;  // kTagStride
  std::vector<float> sparse;  // buckets × kTagStride
  std::vector<float> trans;   // kTags × kTags: [previous][next]
  std::vector<float> start;   // kTags
  std::vector<float> end;     // kTags

  // Every array at its size for the given table, all zero.
  void Resize(uint32_t bucket_count, uint32_t template_count);
};

// A file holds one to kMaxMembers members of one shape (buckets, templates),
// trained from different seeds; the run time averages their tag scores and
// their CRF weights.
inline constexpr size_t kMaxMembers = 4;

// The file's bytes; the members (at least one) share their shape.
std::string SerializeEntityModel(const std::vector<EntityModel>& members);
// Reads a whole file's bytes. kPassUnavailable on any fault (magic, version,
// the member count, a section's size, a short or long file, a value that is
// not finite), with *why a short phrase and *members empty.
Status ParseEntityModel(std::string_view bytes, std::vector<EntityModel>* members, std::string* why);
// The same from a file; *error names the file in one line.
Status LoadEntityModel(const std::string& path, std::vector<EntityModel>* members, std::string* error);

// What decoding reads of the members: their transitions, start and end
// weights averaged (the rest left empty).
EntityModel AveragedCrf(const std::vector<EntityModel>& members);

}  // namespace quorl::entities

#endif  // QUORL_ENGINE_ENTITIES_ENTITY_MODEL_H_
