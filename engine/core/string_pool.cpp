/*
 * Gives equal texts one shared id, storing each distinct text once.
 */
#include "engine/core/string_pool.h"

#include <stdexcept>

namespace quorl {

uint32_t StringPool::Intern(std::optional<std::string_view> text) {
  if (!text) return 0;
  if (auto it = ids_.find(*text); it != ids_.end()) return it->second;
  if (handles_.size() >= UINT32_MAX - 1) throw std::length_error("string pool full");
  const uint32_t handle = arena_.Add(*text);
  handles_.push_back(handle);
  // Taken after the push, so the first id is 1 and 0 stays free for "no value".
  const uint32_t id = static_cast<uint32_t>(handles_.size());
  ids_.emplace(arena_.View(handle), id);
  return id;
}

void StringPool::Clear() {
  ids_.clear();
  handles_.clear();
  arena_.Clear();
}

}  // namespace quorl
