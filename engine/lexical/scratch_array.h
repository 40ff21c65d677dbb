// Growable arrays of plain values for working memory that is filled before
// it is read: growing initialises nothing, so reusing them costs no pass over
// the memory.
#ifndef QUORL_ENGINE_LEXICAL_SCRATCH_ARRAY_H_
#define QUORL_ENGINE_LEXICAL_SCRATCH_ARRAY_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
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

// An array that grows at its end, keeping what it holds.
template <typename T>
class GrowableArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  // Room for count more values at the end, their contents unspecified; they
  // count in size() from now on. The pointer is valid until the next Extend.
  T* Extend(size_t count) {
    if (size_ + count > capacity_) {
      const size_t capacity = std::max(2 * capacity_, size_ + count);
      std::unique_ptr<T[]> bigger(new T[capacity]);
      if (size_ != 0) std::memcpy(bigger.get(), data_.get(), size_ * sizeof(T));
      data_ = std::move(bigger);
      capacity_ = capacity;
    }
    T* room = data_.get() + size_;
    size_ += count;
    return room;
  }
  void push_back(T value) { *Extend(1) = value; }
  // Keeps the first n values (n <= size()).
  void Truncate(size_t n) { size_ = n; }
  void clear() { size_ = 0; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }

 private:
  std::unique_ptr<T[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_SCRATCH_ARRAY_H_
