// The entity layer's tags over characters: O, then B, I, E, S for each of
// PER, LOC and ORG, and which may follow which.
#ifndef QUORL_ENGINE_ENTITIES_ENTITY_TAGS_H_
#define QUORL_ENGINE_ENTITIES_ENTITY_TAGS_H_

#include <cstddef>

namespace quorl::entities {

inline constexpr size_t kTypes = 3;               // PER, LOC, ORG
inline constexpr size_t kTags = 1 + 4 * kTypes;   // 13
inline constexpr size_t kTagStride = 16;          // a row of tag scores, padded
inline constexpr size_t kOutside = 0;

enum Part { kBegin = 0, kInside = 1, kEnd = 2, kSingle = 3 };

inline constexpr size_t TagOf(size_t type, Part part) { return 1 + 4 * type + part; }
inline constexpr size_t TypeOf(size_t tag) { return (tag - 1) / 4; }
inline constexpr Part PartOf(size_t tag) { return static_cast<Part>((tag - 1) % 4); }

// "PER", "LOC", "ORG".
const char* TypeName(size_t type);

// BIOES order: an entity opens with B or S, continues with I, closes with E.
bool MayStart(size_t tag);
bool MayEnd(size_t tag);
bool MayFollow(size_t previous, size_t next);

}  // namespace quorl::entities

#endif  // QUORL_ENGINE_ENTITIES_ENTITY_TAGS_H_
