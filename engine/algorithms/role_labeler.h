// Semantic roles from a sentence's parse.
#ifndef QUORL_ENGINE_ALGORITHMS_ROLE_LABELER_H_
#define QUORL_ENGINE_ALGORITHMS_ROLE_LABELER_H_

#include <memory>
#include <vector>

#include "engine/algorithms/sentence_view.h"

namespace quorl {

// A sentence's roles one predicate at a time, for a caller that stores each
// predicate's arguments as it goes rather than holding every list of a
// sentence that may have millions of words. Both vectors must outlive it.
class RoleLabeler {
 public:
  RoleLabeler(const std::vector<TaggedWord>& sentence, const std::vector<Dependency>& parse);
  ~RoleLabeler();
  RoleLabeler(const RoleLabeler&) = delete;
  RoleLabeler& operator=(const RoleLabeler&) = delete;

  // Replaces *out with the arguments word w takes as a predicate (see
  // LabelRoles); none for a word that is not a verb or not in the sentence.
  void ArgumentsOf(int w, std::vector<Argument>* out) const;

 private:
  class Impl;
  const std::vector<TaggedWord>& sentence_;
  std::unique_ptr<Impl> impl_;
};

// For each word, the arguments it takes as a predicate (verbs; none for other
// words), read from the parse's UD labels as the table in role_labeler.cpp
// says. Types: A0, A1, A2, AM-TMP, AM-LOC, AM-NEG, AM-ADV, AM-MNR, as string
// literals. Spans never overlap, never contain the predicate, and are sorted
// by first word. parse should hold one entry per word but is not trusted: a
// missing entry, or a head out of range or at its own word, counts as no
// head and one link of every cycle is dropped, so any parse is safe to pass.
std::vector<std::vector<Argument>> LabelRoles(const std::vector<TaggedWord>& sentence,
                                              const std::vector<Dependency>& parse);

}  // namespace quorl

#endif  // QUORL_ENGINE_ALGORITHMS_ROLE_LABELER_H_
