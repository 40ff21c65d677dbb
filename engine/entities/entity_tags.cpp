/*
 * Names the entity types and decides which tags may open, close or follow; kOutside is tested
 * before PartOf or TypeOf, whose tag - 1 would wrap.
 */
#include "engine/entities/entity_tags.h"

namespace quorl::entities {

const char* TypeName(size_t type) {
  static const char* const kNames[kTypes] = {"PER", "LOC", "ORG"};
  return type < kTypes ? kNames[type] : "?";
}

bool MayStart(size_t tag) {
  return tag == kOutside || PartOf(tag) == kBegin || PartOf(tag) == kSingle;
}

bool MayEnd(size_t tag) { return tag == kOutside || PartOf(tag) == kEnd || PartOf(tag) == kSingle; }

// After B-LOC, tag 5, only 6 and 7 pass.
bool MayFollow(size_t previous, size_t next) {
  const bool open = previous != kOutside && (PartOf(previous) == kBegin || PartOf(previous) == kInside);
  if (!open) return MayStart(next);
  return next != kOutside && TypeOf(next) == TypeOf(previous) &&
         (PartOf(next) == kInside || PartOf(next) == kEnd);
}

}  // namespace quorl::entities
