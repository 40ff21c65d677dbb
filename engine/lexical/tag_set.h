// The part-of-speech tags of the loaded data, each stored once, so that a
// token carries a pointer that lives as long as the lexicon.
#ifndef QUORL_ENGINE_LEXICAL_TAG_SET_H_
#define QUORL_ENGINE_LEXICAL_TAG_SET_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorl::lexical {

using TagId = uint16_t;
inline constexpr TagId kNoTag = 0xFFFF;

class TagSet {
 public:
  // The id of tag, added when new; kNoTag once the set is full.
  TagId Intern(std::string_view tag);
  // The tag's text; valid while the set lives and Intern is no longer called.
  const char* Name(TagId id) const { return names_[id].c_str(); }
  size_t size() const { return names_.size(); }
  const std::vector<std::string>& names() const { return names_; }

  // Rebuilds a set from its names (as names() gave them); false when a name
  // is empty or repeated, or there are too many.
  bool Assign(std::vector<std::string> names);

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, TagId> ids_;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_TAG_SET_H_
