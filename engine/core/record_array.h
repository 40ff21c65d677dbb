// A growable array of plain records (trivially copyable), like std::vector
// but able to grow without writing the new records, so that several
// threads can fill a large run of them at once, each touching only its own
// memory.
#ifndef QUORL_ENGINE_CORE_RECORD_ARRAY_H_
#define QUORL_ENGINE_CORE_RECORD_ARRAY_H_

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace quorl {

template <typename T>
class RecordArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "records are copied as bytes");

 public:
  RecordArray() = default;
  RecordArray(RecordArray&& other) noexcept { Take(other); }
  RecordArray& operator=(RecordArray&& other) noexcept {
    if (this != &other) {
      std::free(data_);
      Take(other);
    }
    return *this;
  }
  RecordArray(const RecordArray&) = delete;
  RecordArray& operator=(const RecordArray&) = delete;
  ~RecordArray() { std::free(data_); }

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  // Throws std::bad_alloc when memory runs out, as std::vector does.
  void reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    void* grown = std::realloc(data_, capacity * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
  }
  void push_back(const T& value) {
    if (size_ == capacity_) reserve(capacity_ < 8 ? 8 : capacity_ * 2);
    data_[size_++] = value;
  }
  // New records are zero bytes.
  void resize(size_t size) {
    const size_t old = size_;
    ResizeUnwritten(size);
    if (size > old) std::memset(static_cast<void*>(data_ + old), 0, (size - old) * sizeof(T));
  }
  // New records hold whatever the memory held: the caller writes each.
  void ResizeUnwritten(size_t size) {
    if (size > capacity_) reserve(size);
    size_ = size;
  }
  // Both leave the memory calls out when nothing moves: an empty array
  // holds a null pointer, which even a copy of no bytes may not be given.
  void erase(size_t first, size_t count) {
    if (count == 0) return;
    std::memmove(static_cast<void*>(data_ + first), data_ + first + count,
                 (size_ - first - count) * sizeof(T));
    size_ -= count;
  }
  void insert(size_t at, const T* values, size_t count) {
    if (count == 0) return;
    reserve(size_ + count);
    if (at < size_) {
      std::memmove(static_cast<void*>(data_ + at + count), data_ + at, (size_ - at) * sizeof(T));
    }
    std::memcpy(static_cast<void*>(data_ + at), values, count * sizeof(T));
    size_ += count;
  }
  void clear() { size_ = 0; }
  // Gives the memory back.
  void Release() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  void Take(RecordArray& other) {
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_RECORD_ARRAY_H_
