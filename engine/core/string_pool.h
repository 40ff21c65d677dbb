// Interned texts for the values words share: tags, labels, explanations and
// argument types. Id 0 stands for "no value"; other ids count up from 1 in
// the order texts were first interned, and their pointers stay valid until Clear.
#ifndef QUORL_ENGINE_CORE_STRING_POOL_H_
#define QUORL_ENGINE_CORE_STRING_POOL_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/text_arena.h"

namespace quorl {

class StringPool {
 public:
  StringPool() = default;
  StringPool(StringPool&&) = default;
  StringPool& operator=(StringPool&&) = default;

  // The id of text, adding it when new; 0 for nullopt.
  uint32_t Intern(std::optional<std::string_view> text);

  // Null for id 0 or an id the pool never gave.
  const char* Get(uint32_t id) const {
    return id == 0 || id > handles_.size() ? nullptr : arena_.Data(handles_[id - 1]);
  }
  // The text of a valid non-zero id, with its length (it may hold zero bytes).
  std::string_view View(uint32_t id) const { return arena_.View(handles_[id - 1]); }

  // Number of texts; valid ids run from 1 to size().
  uint32_t size() const { return static_cast<uint32_t>(handles_.size()); }
  void Clear();

 private:
  TextArena arena_;
  std::vector<uint32_t> handles_;
  // Keys view the arena, whose texts never move.
  std::unordered_map<std::string_view, uint32_t> ids_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_STRING_POOL_H_
