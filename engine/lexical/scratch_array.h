// A growable array of plain values for working memory that is filled before
// it is read: growing keeps nothing and initialises nothing, so reusing it
// costs no pass over the memory.
#ifndef QUORL_ENGINE_LEXICAL_SCRATCH_ARRAY_H_
#define QUORL_ENGINE_LEXICAL_SCRATCH_ARRAY_H_

#include <cstddef>
#include <memory>
#include <type_traits>

namespace quorl::lexical {

template <typename T>
class ScratchArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  // Room for n values, their contents unspecified; valid until the next Get.
  T* Get(size_t n) {
    if (n > capacity_) {
      data_.reset(new T[n]);
      capacity_ = n;
    }
    return data_.get();
  }
  size_t capacity() const { return capacity_; }

 private:
  std::unique_ptr<T[]> data_;
  size_t capacity_ = 0;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_SCRATCH_ARRAY_H_
