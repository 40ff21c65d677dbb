// The closed label sets the passes hand out: dependency relations, semantic
// role types and entity tags, each an enum with its one spelling. Code
// switches on the enums; texts appear only where a label enters or leaves
// the engine (the document's result slots, saved files, tests).
#ifndef QUORL_ENGINE_ALGORITHMS_LABELS_H_
#define QUORL_ENGINE_ALGORITHMS_LABELS_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorl {

// Universal Dependencies v2: the 37 universal relations, and the subtypes
// that Chinese treebanks carry. X(enumerator, spelling).
#define QUORL_DEPENDENCY_LABELS(X)                                       \
  X(kAcl, "acl") X(kAclRelcl, "acl:relcl") X(kAdvcl, "advcl")            \
  X(kAdvmod, "advmod") X(kAdvmodDf, "advmod:df") X(kAmod, "amod")        \
  X(kAppos, "appos") X(kAux, "aux") X(kAuxPass, "aux:pass")              \
  X(kCase, "case") X(kCaseLoc, "case:loc") X(kCc, "cc")                  \
  X(kCcomp, "ccomp") X(kClf, "clf") X(kCompound, "compound")             \
  X(kCompoundDir, "compound:dir") X(kCompoundExt, "compound:ext")        \
  X(kCompoundVo, "compound:vo") X(kCompoundVv, "compound:vv")            \
  X(kConj, "conj") X(kCop, "cop") X(kCsubj, "csubj")                     \
  X(kCsubjPass, "csubj:pass") X(kDep, "dep") X(kDet, "det")              \
  X(kDiscourse, "discourse") X(kDiscourseSp, "discourse:sp")             \
  X(kDislocated, "dislocated") X(kExpl, "expl") X(kFixed, "fixed")       \
  X(kFlat, "flat") X(kFlatForeign, "flat:foreign")                       \
  X(kFlatName, "flat:name") X(kGoeswith, "goeswith") X(kIobj, "iobj")    \
  X(kList, "list") X(kMark, "mark") X(kMarkAdv, "mark:adv")              \
  X(kMarkPrt, "mark:prt") X(kMarkRel, "mark:rel") X(kNmod, "nmod")       \
  X(kNmodTmod, "nmod:tmod") X(kNsubj, "nsubj")                           \
  X(kNsubjOuter, "nsubj:outer") X(kNsubjPass, "nsubj:pass")              \
  X(kNummod, "nummod") X(kObj, "obj") X(kObjPeriph, "obj:periph")        \
  X(kObl, "obl") X(kOblAgent, "obl:agent") X(kOblPatient, "obl:patient") \
  X(kOblTmod, "obl:tmod") X(kOrphan, "orphan") X(kParataxis, "parataxis") \
  X(kPunct, "punct") X(kReparandum, "reparandum") X(kRoot, "root")       \
  X(kVocative, "vocative") X(kXcomp, "xcomp")

enum class DependencyLabel : uint8_t {
#define QUORL_ENUMERATOR(name, spelling) name,
  QUORL_DEPENDENCY_LABELS(QUORL_ENUMERATOR)
#undef QUORL_ENUMERATOR
};

// Semantic role types (PropBank style).
#define QUORL_ROLE_TYPES(X)                                                  \
  X(kA0, "A0") X(kA1, "A1") X(kA2, "A2") X(kAmTmp, "AM-TMP")                \
  X(kAmLoc, "AM-LOC") X(kAmNeg, "AM-NEG") X(kAmAdv, "AM-ADV") X(kAmMnr, "AM-MNR")

enum class RoleType : uint8_t {
#define QUORL_ENUMERATOR(name, spelling) name,
  QUORL_ROLE_TYPES(QUORL_ENUMERATOR)
#undef QUORL_ENUMERATOR
};

// Entity tags are BIOES over words: a mark, and for every mark but O a type,
// spelled "O" or "<mark>-<type>" ("B-PER", "S-TIME").
#define QUORL_ENTITY_TYPES(X) X(kPerson, "PER") X(kLocation, "LOC") X(kOrganization, "ORG") X(kTime, "TIME")

enum class EntityType : uint8_t {
#define QUORL_ENUMERATOR(name, spelling) name,
  QUORL_ENTITY_TYPES(QUORL_ENUMERATOR)
#undef QUORL_ENUMERATOR
};

enum class EntityMark : uint8_t { kOutside, kBegin, kInside, kEnd, kSingle };

// Each set in order, for code and tests that walk it.
inline constexpr DependencyLabel kAllDependencyLabels[] = {
#define QUORL_ENUMERATOR(name, spelling) DependencyLabel::name,
    QUORL_DEPENDENCY_LABELS(QUORL_ENUMERATOR)
#undef QUORL_ENUMERATOR
};
inline constexpr RoleType kAllRoleTypes[] = {
#define QUORL_ENUMERATOR(name, spelling) RoleType::name,
    QUORL_ROLE_TYPES(QUORL_ENUMERATOR)
#undef QUORL_ENUMERATOR
};
inline constexpr EntityType kAllEntityTypes[] = {
#define QUORL_ENUMERATOR(name, spelling) EntityType::name,
    QUORL_ENTITY_TYPES(QUORL_ENUMERATOR)
#undef QUORL_ENUMERATOR
};
inline constexpr EntityMark kAllEntityMarks[] = {EntityMark::kOutside, EntityMark::kBegin,
                                                 EntityMark::kInside, EntityMark::kEnd,
                                                 EntityMark::kSingle};

// The spellings: zero-terminated literals that live as long as the program.
const char* Spelling(DependencyLabel label);
const char* Spelling(RoleType type);
const char* Spelling(EntityType type);
// "O" for kOutside (whatever the type), else "<mark>-<type>".
const char* EntityTag(EntityMark mark, EntityType type);

// The value a spelling names; nullopt for any other text.
std::optional<DependencyLabel> DependencyLabelNamed(std::string_view text);
std::optional<RoleType> RoleTypeNamed(std::string_view text);
struct EntityTagValue {
  EntityMark mark;
  std::optional<EntityType> type;  // nullopt exactly for kOutside
};
std::optional<EntityTagValue> EntityTagNamed(std::string_view text);

// The universal part of a relation: nsubj for nsubj:pass, itself otherwise.
DependencyLabel UniversalPart(DependencyLabel label);

}  // namespace quorl

#endif  // QUORL_ENGINE_ALGORITHMS_LABELS_H_
