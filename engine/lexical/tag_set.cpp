/*
 * Keeps a vector of names and a map from name to index in step, so a tag's id is its name's
 * position in the vector.
 */
#include "engine/lexical/tag_set.h"

#include <utility>

namespace quorl::lexical {

TagId TagSet::Intern(std::string_view tag) {
  auto it = ids_.find(std::string(tag));
  if (it != ids_.end()) return it->second;
  if (names_.size() >= kNoTag) return kNoTag;
  TagId id = static_cast<TagId>(names_.size());
  names_.emplace_back(tag);
  ids_.emplace(names_.back(), id);
  return id;
}

bool TagSet::Assign(std::vector<std::string> names) {
  if (names.size() >= kNoTag) return false;
  std::unordered_map<std::string, TagId> ids;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty() || !ids.emplace(names[i], static_cast<TagId>(i)).second) return false;
  }
  // Both members change only after every name has passed, so a false return leaves the set as it
  // was.
  names_ = std::move(names);
  ids_ = std::move(ids);
  return true;
}

}  // namespace quorl::lexical
