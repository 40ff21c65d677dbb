/*
 * Decodes and encodes single-tensor parameter files, accepting only input that matches the
 * expected shape exactly. ReadTensorFile loads the bytes and hands them to ParseTensor, which
 * walks the fixed header with a Cursor, passes the embedded description to ParseDesc, and only
 * then turns the remaining bytes into floats. Each check must pass before the next part is read,
 * and a refusal leaves the output vector empty and a reason in the message. EncodeTensor writes
 * the same layout in the same order.
 */
#include "engine/network/tensor_file.h"

#include <cmath>
#include <cstring>

#include "engine/core/file_io.h"

namespace quorl {
namespace {

// TensorDesc's data type for float32.
constexpr uint64_t kFloat32 = 5;
// No parameter file comes near this; it bounds the product of the dims
// before it is multiplied into a byte count.
constexpr uint64_t kMaxValues = uint64_t{1} << 28;

// Reads fixed-size little-endian fields and varints from a byte range,
// refusing every read past its end.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  size_t left() const { return bytes_.size() - pos_; }
  // Builds the value byte by byte, lowest first, so the result does not depend on the host's byte
  // order. On failure neither the position nor *value changes. The size must be at most 8, the
  // bytes that fit in v.
  bool Fixed(size_t size, uint64_t* value) {
    if (left() < size) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i) {
      v |= uint64_t{static_cast<unsigned char>(bytes_[pos_ + i])} << (8 * i);
    }
    pos_ += size;
    *value = v;
    return true;
  }
  // Seven payload bits per byte, lowest group first, with the high bit set while more follow: the
  // bytes AC 02 give 0x2C + (2 << 7) = 300. Unlike Fixed, a failed read may already have moved the
  // position, so callers give up at once.
  bool Varint(uint64_t* value) {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (left() == 0) return false;
      const unsigned char byte = static_cast<unsigned char>(bytes_[pos_++]);
      // The tenth byte lands at bit 63, where only one bit is left; a larger byte would overflow
      // 64 bits or continue past them.
      if (shift == 63 && byte > 1) return false;
      v |= uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) {
        *value = v;
        return true;
      }
    }
    return false;
  }
  // The piece is a view into the original bytes, so it is valid only as long as they are.
  bool Take(size_t size, std::string_view* piece) {
    if (left() < size) return false;
    *piece = bytes_.substr(pos_, size);
    pos_ += size;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

std::string DimsText(const std::vector<int64_t>& dims) {
  std::string text;
  for (size_t i = 0; i < dims.size(); ++i) {
    if (i > 0) text += 'x';
    text += std::to_string(dims[i]);
  }
  return dims.empty() ? "none" : text;
}

// The TensorDesc message: field 1 the data type, field 2 the dims (each a
// varint, or packed). Any other field, or a repeated data type, is refused.
bool ParseDesc(std::string_view message, uint64_t* type, std::vector<int64_t>* dims,
               std::string* why) {
  Cursor in(message);
  bool have_type = false;
  while (in.left() > 0) {
    uint64_t key;
    // The comma operator stores the message first and then yields the value that is returned.
    if (!in.Varint(&key)) return *why = "truncated tensor description", false;
    // A key is the field number shifted left by 3, plus the wire type: 0x08 is field 1 as a
    // varint, 0x10 field 2 as a varint, and 0x12 field 2 as a length-prefixed run. A second 0x08
    // falls through to the refusal below.
    if (key == 0x08 && !have_type) {
      if (!in.Varint(type)) return *why = "truncated data type", false;
      have_type = true;
    } else if (key == 0x10) {
      uint64_t dim;
      if (!in.Varint(&dim)) return *why = "truncated dims", false;
      dims->push_back(static_cast<int64_t>(dim));
    } else if (key == 0x12) {
      uint64_t size;
      std::string_view packed;
      // The 64-bit size is compared with what is left before Take, whose size_t parameter could
      // cut it short on a 32-bit host.
      if (!in.Varint(&size) || size > in.left() || !in.Take(size, &packed)) {
        return *why = "truncated dims", false;
      }
      Cursor dims_in(packed);
      while (dims_in.left() > 0) {
        uint64_t dim;
        if (!dims_in.Varint(&dim)) return *why = "truncated dims", false;
        dims->push_back(static_cast<int64_t>(dim));
      }
    } else {
      return *why = "unexpected field in the tensor description", false;
    }
    // Checked after each field, so a packed run is read whole before its count is tested; its
    // length is already bounded by the message.
    if (dims->size() > 8) return *why = "too many dims", false;
  }
  // Dims may be absent, which leaves the list empty and matches only an empty shape.
  if (!have_type) return *why = "no data type", false;
  return true;
}

}  // namespace

Status ParseTensor(std::string_view bytes, const std::vector<int64_t>& shape,
                   std::vector<float>* values, std::string* why) {
  values->clear();
  Cursor in(bytes);
  uint64_t version, lod_levels, tensor_version, desc_size;
  if (!in.Fixed(4, &version)) return *why = "truncated header", Status::kPassUnavailable;
  if (version != 0) return *why = "version " + std::to_string(version) + ", expected 0", Status::kPassUnavailable;
  if (!in.Fixed(8, &lod_levels)) return *why = "truncated header", Status::kPassUnavailable;
  if (lod_levels != 0) return *why = "LoD levels present", Status::kPassUnavailable;
  if (!in.Fixed(4, &tensor_version)) return *why = "truncated header", Status::kPassUnavailable;
  if (tensor_version != 0) {
    return *why = "tensor version " + std::to_string(tensor_version) + ", expected 0",
           Status::kPassUnavailable;
  }
  if (!in.Fixed(4, &desc_size)) return *why = "truncated header", Status::kPassUnavailable;
  // A signed 32-bit size on disk: a negative one reads as 2^31 and more.
  std::string_view desc;
  if (desc_size >= (uint64_t{1} << 31) || !in.Take(desc_size, &desc)) {
    return *why = "truncated tensor description", Status::kPassUnavailable;
  }
  uint64_t type = 0;
  std::vector<int64_t> dims;
  if (!ParseDesc(desc, &type, &dims, why)) return Status::kPassUnavailable;
  if (type != kFloat32) {
    return *why = "data type " + std::to_string(type) + ", expected float32", Status::kPassUnavailable;
  }
  // The shape must match in both order and rank: 3x4 is refused where 4x3 or 12 is expected,
  // though all hold 12 values.
  if (dims != shape) {
    return *why = "dims " + DimsText(dims) + ", expected " + DimsText(shape), Status::kPassUnavailable;
  }
  uint64_t count = 1;
  for (int64_t d : shape) {
    // Testing d alone first keeps the product from wrapping: count and d are then each at most
    // 2^28, so it is at most 2^56. A zero dim gives a count of 0, and an empty shape leaves it at
    // 1.
    if (d < 0 || static_cast<uint64_t>(d) > kMaxValues || count * static_cast<uint64_t>(d) > kMaxValues) {
      return *why = "tensor too large", Status::kPassUnavailable;
    }
    count *= static_cast<uint64_t>(d);
  }
  // An exact match guarantees that Take below succeeds and that the resize is backed by real
  // bytes. Dims 3x5 need 60 bytes.
  if (in.left() != count * 4) {
    return *why = (in.left() < count * 4 ? "truncated data: " : "trailing bytes: ") +
                  std::to_string(in.left()) + " bytes of data, expected " + std::to_string(count * 4),
           Status::kPassUnavailable;
  }
  std::string_view data;
  in.Take(count * 4, &data);
  values->resize(count);
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t bits = 0;
    for (int b = 0; b < 4; ++b) bits |= uint32_t{static_cast<unsigned char>(data[4 * i + b])} << (8 * b);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) {
      // Earlier values are already stored by now, so they are dropped to keep the promise of an
      // empty result on failure.
      values->clear();
      return *why = "value " + std::to_string(i) + " is not finite", Status::kPassUnavailable;
    }
    (*values)[i] = v;
  }
  return Status::kOk;
}

Status ReadTensorFile(const std::string& path, const std::vector<int64_t>& shape,
                      std::vector<float>* values, std::string* error) {
  values->clear();
  std::string bytes;
  if (ReadWholeFile(path.c_str(), &bytes) != Status::kOk) {
    *error = "cannot read " + path;
    return Status::kPassUnavailable;
  }
  std::string why;
  const Status status = ParseTensor(bytes, shape, values, &why);
  // The parser's reason knows nothing of the path, which is put in front here. *error is left
  // alone on success.
  if (status != Status::kOk) *error = path + ": " + why;
  return status;
}

// Writes dims one varint field each, not packed; ParseDesc accepts both. Nothing checks that the
// number of values matches the shape, so the caller must see to it for ParseTensor to accept the
// result.
std::string EncodeTensor(const std::vector<int64_t>& shape, const std::vector<float>& values) {
  auto put_fixed = [](std::string* out, uint64_t v, int size) {
    for (int i = 0; i < size; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto put_varint = [](std::string* out, uint64_t v) {
    while (v >= 0x80) {
      out->push_back(static_cast<char>((v & 0x7F) | 0x80));
      v >>= 7;
    }
    out->push_back(static_cast<char>(v));
  };
  std::string desc;
  put_varint(&desc, 0x08);
  put_varint(&desc, kFloat32);
  for (int64_t d : shape) {
    put_varint(&desc, 0x10);
    put_varint(&desc, static_cast<uint64_t>(d));
  }
  std::string out;
  put_fixed(&out, 0, 4);
  put_fixed(&out, 0, 8);
  put_fixed(&out, 0, 4);
  put_fixed(&out, desc.size(), 4);
  out += desc;
  for (float v : values) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put_fixed(&out, bits, 4);
  }
  return out;
}

}  // namespace quorl
