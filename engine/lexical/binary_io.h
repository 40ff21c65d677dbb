// A flat, host-order byte format for the compiled lexicon: numbers and
// arrays of plain values, each array padded to 8 bytes. The reader checks
// every length against what is left, so a cut or garbled file gives false,
// never a read past its end.
#ifndef QUORL_ENGINE_LEXICAL_BINARY_IO_H_
#define QUORL_ENGINE_LEXICAL_BINARY_IO_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorl::lexical {

class BinaryWriter {
 public:
  void PutU64(uint64_t value) { PutBytes(&value, sizeof value); }
  void PutDouble(double value) { PutBytes(&value, sizeof value); }
  void PutString(std::string_view text) {
    PutU64(text.size());
    PutBytes(text.data(), text.size());
    Pad();
  }
  template <typename T>
  void PutArray(const std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    PutU64(values.size());
    PutBytes(values.data(), values.size() * sizeof(T));
    Pad();
  }
  const std::string& bytes() const { return bytes_; }
  std::string& bytes() { return bytes_; }

 private:
  void PutBytes(const void* data, size_t size) {
    if (size != 0) bytes_.append(static_cast<const char*>(data), size);
  }
  void Pad() { bytes_.append((8 - bytes_.size() % 8) % 8, '\0'); }

  std::string bytes_;
};

class BinaryReader {
 public:
  explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

  bool GetU64(uint64_t* value) { return GetBytes(value, sizeof *value); }
  bool GetDouble(double* value) { return GetBytes(value, sizeof *value); }
  bool GetString(std::string* text, size_t max_size) {
    uint64_t size;
    if (!GetU64(&size) || size > max_size || size > Left()) return false;
    text->assign(bytes_.data() + pos_, size);
    pos_ += size;
    return Skip();
  }
  // Reads an array of at most max_count values.
  template <typename T>
  bool GetArray(std::vector<T>* values, size_t max_count) {
    static_assert(std::is_trivially_copyable_v<T>);
    uint64_t count;
    if (!GetU64(&count) || count > max_count || count > Left() / sizeof(T)) return false;
    values->resize(count);
    if (count != 0) std::memcpy(values->data(), bytes_.data() + pos_, count * sizeof(T));
    pos_ += count * sizeof(T);
    return Skip();
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  size_t offset() const { return pos_; }

 private:
  size_t Left() const { return bytes_.size() - pos_; }
  bool GetBytes(void* data, size_t size) {
    if (size > Left()) return false;
    std::memcpy(data, bytes_.data() + pos_, size);
    pos_ += size;
    return true;
  }
  bool Skip() {
    size_t pad = (8 - pos_ % 8) % 8;
    if (pad > Left()) return false;
    pos_ += pad;
    return true;
  }

  std::string_view bytes_;
  size_t pos_ = 0;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_BINARY_IO_H_
