/*
 * Hands out space for texts from a 32-bit address space backed by heap blocks. AddRun moves end_
 * forward in the current block, and NewBlock starts another when a run does not fit; slots_ then
 * leads from a handle to its memory. Blocks are never resized, which is why stored texts stay put.
 */
#include "engine/core/text_arena.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quorl {

namespace {
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;
}

uint32_t TextArena::Add(std::string_view text) {
  // Each text is stored as its length, its bytes and a zero.
  if (text.size() > UINT32_MAX) throw std::length_error("text longer than 4 GiB");
  // "abc" takes 4 + 3 + 1 = 8 bytes.
  const uint32_t handle = AddRun(StoredSize(text.size()));
  Write(handle, text);
  return handle;
}

uint32_t TextArena::AddRun(uint64_t bytes) {
  if (bytes > kAddressSpace) throw std::length_error("texts longer than 4 GiB");
  // Both limits start at 0, so the first text makes the first block.
  if (end_ + bytes > limit_) NewBlock(static_cast<size_t>(bytes));
  const uint32_t handle = static_cast<uint32_t>(end_);
  end_ += bytes;
  return handle;
}

std::string_view TextArena::View(uint32_t handle) const {
  const char* at = Locate(handle);
  uint32_t length;
  // Texts are packed without alignment, so the length is copied out, not read through a pointer.
  std::memcpy(&length, at, sizeof length);
  return std::string_view(at + sizeof length, length);
}

void TextArena::Reserve(size_t bytes) { reserve_ = std::max(reserve_, bytes); }

void TextArena::NewBlock(size_t min_bytes) {
  size_t bytes = std::max({min_bytes, reserve_, kDefaultBlock});
  const size_t slot_count = (bytes + kSlotSize - 1) / kSlotSize;
  bytes = slot_count * kSlotSize;
  // The first address without a slot: after one default block of 256 slots, 1048576.
  const uint64_t start = uint64_t{slots_.size()} << kSlotShift;
  if (start + bytes > kAddressSpace) {
    // Fall back to the smallest block that fits before giving up.
    bytes = ((min_bytes + kSlotSize - 1) / kSlotSize) * kSlotSize;
    if (start + bytes > kAddressSpace) throw std::length_error("text arena full");
  }
  // Left uninitialised: pages nobody writes cost no memory.
  std::unique_ptr<char[]> block(new char[bytes]);
  slots_.reserve(slots_.size() + bytes / kSlotSize);
  for (size_t i = 0; i < bytes / kSlotSize; ++i) slots_.push_back(block.get() + i * kSlotSize);
  blocks_.push_back(std::move(block));
  // A reservation counts for one block only.
  reserve_ = 0;
  end_ = start;
  limit_ = start + bytes;
}

void TextArena::Clear() {
  blocks_.clear();
  slots_.clear();
  end_ = limit_ = 0;
  reserve_ = 0;
}

}  // namespace quorl
