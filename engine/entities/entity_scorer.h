// The entity layer's scoring of one sentence: the trained BiGRU over the
// lexical network's first-layer states, the emission with the hashed
// features added, and the best tag sequence under BIOES and word edges.
#ifndef QUORL_ENGINE_ENTITIES_ENTITY_SCORER_H_
#define QUORL_ENGINE_ENTITIES_ENTITY_SCORER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/entities/entity_model.h"
#include "engine/network/kernels.h"

namespace quorl::entities {

// What scoring leaves behind for a caller that needs more than the scores
// (the trainer's backward pass).
struct ScoreTrace {
  std::vector<float> proj;    // n × kProjWidth
  std::vector<float> states;  // n × kStateWidth: forward, reverse
};

// Tag scores, n × kTagStride, of one sentence: first_states holds n ×
// kInputWidth floats, features n × model.templates table rows. *trace,
// when given, receives the projections and the BiGRU's states.
void ScoreEntityTags(const EntityModel& model, const network::KernelSet& kernels,
                     const float* first_states, size_t n, const uint32_t* features,
                     std::vector<float>* scores, ScoreTrace* trace = nullptr);

// The same for many sentences at once, their GRU steps in lockstep: rows
// [offsets[i], offsets[i + 1]) of first_states (kInputWidth wide) and of
// features (model.templates wide) are sentence i's; *scores gets
// offsets.back() rows of kTagStride. The scores equal ScoreEntityTags's.
void ScoreEntityTagsBatch(const EntityModel& model, const network::KernelSet& kernels,
                          const float* first_states, const std::vector<size_t>& offsets,
                          const uint32_t* features, std::vector<float>* scores);

// Which tags each character may take: bit t set when tag t is allowed.
using TagMask = uint16_t;
inline constexpr TagMask kAllTags = (1u << kTags) - 1;

// The mask of a character given the segmenter's words: B and S only where a
// word starts, E and S only where one ends; a blank between words may only
// be outside an entity or inside one.
TagMask EdgeMask(bool in_word, bool word_starts, bool word_ends);

// The best tags (indices below kTags) for n characters under the model's
// transitions, BIOES order and the masks (null: every tag allowed). Ties go
// to the lowest tag.
void DecodeEntityTags(const EntityModel& model, const float* scores, size_t n, const TagMask* masks,
                      uint8_t* tags);

}  // namespace quorl::entities

#endif  // QUORL_ENGINE_ENTITIES_ENTITY_SCORER_H_
