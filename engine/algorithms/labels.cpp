/*
 * Turns label enums into their spellings and back. The tables expand the same X-macro lists as the
 * enums, so an enumerator's value is its row number and enum to text is a plain array read. Text
 * to enum walks the values in order and compares with those same spellings, so the two directions
 * cannot disagree.
 */
#include "engine/algorithms/labels.h"

#include <iterator>

namespace quorl {
namespace {

constexpr const char* kDependencySpellings[] = {
#define QUORL_SPELLING(name, spelling) spelling,
    QUORL_DEPENDENCY_LABELS(QUORL_SPELLING)
#undef QUORL_SPELLING
};
constexpr const char* kRoleSpellings[] = {
#define QUORL_SPELLING(name, spelling) spelling,
    QUORL_ROLE_TYPES(QUORL_SPELLING)
#undef QUORL_SPELLING
};
constexpr const char* kEntityTypeSpellings[] = {
#define QUORL_SPELLING(name, spelling) spelling,
    QUORL_ENTITY_TYPES(QUORL_SPELLING)
#undef QUORL_SPELLING
};
// [type][mark - 1] for every mark but O.
constexpr const char* kEntityTags[][4] = {
#define QUORL_TAGS(name, spelling) {"B-" spelling, "I-" spelling, "E-" spelling, "S-" spelling},
    QUORL_ENTITY_TYPES(QUORL_TAGS)
#undef QUORL_TAGS
};
constexpr EntityMark kTaggedMarks[] = {EntityMark::kBegin, EntityMark::kInside, EntityMark::kEnd,
                                       EntityMark::kSingle};

static_assert(std::size(kDependencySpellings) == std::size(kAllDependencyLabels));
static_assert(std::size(kRoleSpellings) == std::size(kAllRoleTypes));
static_assert(std::size(kEntityTags) == std::size(kAllEntityTypes));

}  // namespace

// The index is not checked, so a label cast from an integer must already be in range.
const char* Spelling(DependencyLabel label) { return kDependencySpellings[static_cast<int>(label)]; }
const char* Spelling(RoleType type) { return kRoleSpellings[static_cast<int>(type)]; }
const char* Spelling(EntityType type) { return kEntityTypeSpellings[static_cast<int>(type)]; }

const char* EntityTag(EntityMark mark, EntityType type) {
  if (mark == EntityMark::kOutside) return "O";
  // kOutside is 0 and has no column, hence the - 1: kEnd (3) with kLocation (1) reads row 1,
  // column 2, "E-LOC".
  return kEntityTags[static_cast<int>(type)][static_cast<int>(mark) - 1];
}

std::optional<DependencyLabel> DependencyLabelNamed(std::string_view text) {
  for (DependencyLabel label : kAllDependencyLabels) {
    if (text == Spelling(label)) return label;
  }
  return std::nullopt;
}

std::optional<RoleType> RoleTypeNamed(std::string_view text) {
  for (RoleType type : kAllRoleTypes) {
    if (text == Spelling(type)) return type;
  }
  return std::nullopt;
}

std::optional<EntityTagValue> EntityTagNamed(std::string_view text) {
  if (text == "O") return EntityTagValue{EntityMark::kOutside, std::nullopt};
  for (EntityType type : kAllEntityTypes) {
    for (EntityMark mark : kTaggedMarks) {
      if (text == EntityTag(mark, type)) return EntityTagValue{mark, type};
    }
  }
  return std::nullopt;
}

DependencyLabel UniversalPart(DependencyLabel label) {
  const std::string_view spelling = Spelling(label);
  const size_t colon = spelling.find(':');
  if (colon == std::string_view::npos) return label;
  // The dereference needs every subtype's prefix to be a label itself: "nsubj:pass" is cut at 5 to
  // "nsubj", which is listed. Adding a subtype without its universal part would dereference an
  // empty optional here.
  return *DependencyLabelNamed(spelling.substr(0, colon));
}

}  // namespace quorl
