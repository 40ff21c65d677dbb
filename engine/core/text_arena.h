// Storage for many byte strings, each named by a 32-bit handle: appending
// never moves a stored text, so pointers handed out stay valid until Clear.
#ifndef QUORL_ENGINE_CORE_TEXT_ARENA_H_
#define QUORL_ENGINE_CORE_TEXT_ARENA_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace quorl {

class TextArena {
 public:
  // Copies text (any bytes, zeros included) and adds a terminating zero.
  // Throws std::length_error when the arena would pass 4 GiB.
  uint32_t Add(std::string_view text);

  // The stored text, zero-terminated; the handle must come from Add.
  const char* Data(uint32_t handle) const { return Locate(handle) + sizeof(uint32_t); }
  std::string_view View(uint32_t handle) const;

  // The bytes a text of that length takes in the arena.
  static constexpr uint64_t StoredSize(size_t length) { return sizeof(uint32_t) + length + 1; }

  // Space for texts taking `bytes` in all (the sum of their StoredSize), in
  // one block: the handle of its start. Each text is then written with
  // Write at its own handle (start, then start + the sizes before it), from
  // any thread. Throws std::length_error when the arena would pass 4 GiB.
  uint32_t AddRun(uint64_t bytes);
  void Write(uint32_t handle, std::string_view text) {
    char* at = const_cast<char*>(Locate(handle));
    const uint32_t length = static_cast<uint32_t>(text.size());
    std::memcpy(at, &length, sizeof length);
    if (!text.empty()) std::memcpy(at + sizeof length, text.data(), text.size());
    at[sizeof length + text.size()] = '\0';
  }

  // Makes the next block hold at least this many bytes of texts, so that a
  // caller who knows the total avoids both block waste and many allocations.
  void Reserve(size_t bytes);

  // Drops every text; handles and pointers from before become invalid.
  void Clear();

 private:
  // Blocks are laid out in a 32-bit address space cut into slots of
  // 2^kSlotShift bytes; a block covers whole slots, so the block holding a
  // handle is one table look-up away.
  static constexpr int kSlotShift = 12;
  static constexpr size_t kSlotSize = size_t{1} << kSlotShift;
  static constexpr size_t kDefaultBlock = size_t{1} << 20;

  const char* Locate(uint32_t handle) const {
    return slots_[handle >> kSlotShift] + (handle & (kSlotSize - 1));
  }
  void NewBlock(size_t min_bytes);

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<char*> slots_;  // slot i -> address of byte i << kSlotShift
  uint64_t end_ = 0;          // next free byte, in the 32-bit address space
  uint64_t limit_ = 0;        // end of the current block
  size_t reserve_ = 0;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_TEXT_ARENA_H_
