// The parameter-file reader: what it accepts, and one refusal per fault.
#include "engine/network/tensor_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace quorl {
namespace {

// Feeds ParseTensor byte strings built in memory, and ReadTensorFile real files. Valid() encodes
// one 2x3 tensor, and the With helpers change a single thing in a copy of it, a byte, a value or
// the whole description, so that a refusal has one cause. The expected messages are compared in
// full, so rewording one in the reader means changing it here as well.
const std::vector<int64_t> kShape = {2, 3};
// Six values for the 2x3 shape, 24 bytes of data; they must all be finite, or the valid file would
// be refused.
const std::vector<float> kValues = {1.5f, -2.0f, 0.0f, 3.25f, 1e-3f, -7.0f};

// Byte offsets of the header fields in EncodeTensor's output.
constexpr size_t kDescSizeAt = 16;
// The description starts right after its four-byte size field at 16. Before that come the version
// at 0, the LoD level count at 4 and the tensor version at 12.
constexpr size_t kDescAt = 20;

std::string Valid() { return EncodeTensor(kShape, kValues); }

// The data is the tail of the file, so its start is counted back from the end and holds for any
// description length. Index 4 lands 16 bytes into the data.
std::string WithFloat(size_t index, float value) {
  std::string bytes = Valid();
  const size_t data_at = bytes.size() - kValues.size() * 4;
  std::memcpy(&bytes[data_at + 4 * index], &value, 4);
  return bytes;
}

// Header numbers are stored low byte first: a 1 at byte 3 makes the version 1 << 24, the 16777216
// of the expected message.
std::string WithByte(size_t at, char value) {
  std::string bytes = Valid();
  bytes[at] = value;
  return bytes;
}

// The bytes with the description replaced (its size field fixed up).
std::string WithDesc(const std::string& desc) {
  std::string bytes = Valid();
  // Reading only the low byte of the size is enough while the valid description is shorter than
  // 256 bytes.
  const uint32_t old_size = static_cast<unsigned char>(bytes[kDescSizeAt]);
  const std::string data = bytes.substr(kDescAt + old_size);
  bytes = bytes.substr(0, kDescSizeAt);
  const uint32_t size = static_cast<uint32_t>(desc.size());
  // Writes the new size low byte first, as the header stores it, so the description and its size
  // agree and only the content is on trial.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
  return bytes + desc + data;
}

// Accepts a valid file, its values in order, with dims packed or not.
TEST(TensorFileTest, ReadsValidTensor) {
  struct Row {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"dims one by one", Valid()},
      {"dims packed", WithDesc(std::string("\x08\x05\x12\x02\x02\x03", 6))},
  };
  // Both rows carry the same data bytes, so both ways of writing the dims must give the same
  // values.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<float> values;
    std::string why;
    ASSERT_EQ(ParseTensor(row.bytes, kShape, &values, &why), Status::kOk) << why;
    EXPECT_EQ(values, kValues);
  }
}

// Refuses every fault of the header, the description and the data.
TEST(TensorFileTest, RefusesBadFiles) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* name;
    // In the size field, byte 19 is the highest, where 0x80 sets the sign bit, and a 1 in byte 17
    // adds 256, more than the file holds.
    std::string bytes;
    // The shape the caller asks for, which can differ from the file's: a valid 2x3 file is refused
    // when 3x2 is wanted, though both have six values.
    std::vector<int64_t> shape;
    const char* why;
  } rows[] = {
      {"version 1", WithByte(0, 1), kShape, "version 1, expected 0"},
      {"version in a high byte", WithByte(3, 1), kShape, "version 16777216, expected 0"},
      {"LoD levels", WithByte(4, 1), kShape, "LoD levels present"},
      {"tensor version 2", WithByte(12, 2), kShape, "tensor version 2, expected 0"},
      {"description size negative", WithByte(19, '\x80'), kShape, "truncated tensor description"},
      {"description longer than the file", WithByte(17, 1), kShape, "truncated tensor description"},
      {"data type int64", WithDesc(std::string("\x08\x03\x10\x02\x10\x03", 6)), kShape,
       "data type 3, expected float32"},
      {"no data type", WithDesc(std::string("\x10\x02\x10\x03", 4)), kShape, "no data type"},
      {"data type twice", WithDesc(std::string("\x08\x05\x08\x05\x10\x02\x10\x03", 8)), kShape,
       "unexpected field in the tensor description"},
      {"unknown field", WithDesc(std::string("\x08\x05\x10\x02\x10\x03\x18\x01", 8)), kShape,
       "unexpected field in the tensor description"},
      {"varint cut short", WithDesc(std::string("\x08\x05\x10\x82", 4)), kShape, "truncated dims"},
      {"packed dims cut short", WithDesc(std::string("\x08\x05\x12\x05\x02", 5)), kShape,
       "truncated dims"},
      {"dims 2x4", WithDesc(std::string("\x08\x05\x10\x02\x10\x04", 6)), kShape,
       "dims 2x4, expected 2x3"},
      {"one dim", WithDesc(std::string("\x08\x05\x10\x06", 4)), kShape, "dims 6, expected 2x3"},
      {"no dims", WithDesc(std::string("\x08\x05", 2)), kShape, "dims none, expected 2x3"},
      {"shape asked for differs", Valid(), {3, 2}, "dims 2x3, expected 3x2"},
      {"trailing byte", Valid() + '\0', kShape, "trailing bytes: 25 bytes of data, expected 24"},
      {"NaN", WithFloat(4, nan), kShape, "value 4 is not finite"},
      {"infinity", WithFloat(0, inf), kShape, "value 0 is not finite"},
      {"minus infinity", WithFloat(5, -inf), kShape, "value 5 is not finite"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts non-empty so that the check below proves a refusal clears the caller's vector.
    std::vector<float> values = {1.0f};
    std::string why;
    EXPECT_EQ(ParseTensor(row.bytes, row.shape, &values, &why), Status::kPassUnavailable);
    EXPECT_EQ(why, row.why);
    EXPECT_TRUE(values.empty());
  }
}

// Every truncation of a valid file is refused; only the whole file loads.
TEST(TensorFileTest, RefusesEveryTruncation) {
  const std::string bytes = Valid();
  // Runs from the empty file up to one byte short of the whole.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE("first " + std::to_string(length) + " bytes");
    std::vector<float> values;
    std::string why;
    EXPECT_EQ(ParseTensor(bytes.substr(0, length), kShape, &values, &why), Status::kPassUnavailable);
    EXPECT_FALSE(why.empty());
  }
}

// A missing or damaged file is named in the one-line error.
TEST(TensorFileTest, ErrorNamesTheFile) {
  std::vector<float> values;
  std::string error;
  EXPECT_EQ(ReadTensorFile("no_such_tensor", kShape, &values, &error), Status::kPassUnavailable);
  EXPECT_EQ(error, "cannot read no_such_tensor");
  {
    // The block closes the stream, and so flushes it, before the file is read back.
    std::ofstream out("bad_tensor", std::ios::binary);
    out << WithByte(0, 7);
  }
  EXPECT_EQ(ReadTensorFile("bad_tensor", kShape, &values, &error), Status::kPassUnavailable);
  // The reader puts the path in front of the parser's own message.
  EXPECT_EQ(error, "bad_tensor: version 7, expected 0");
}

}  // namespace
}  // namespace quorl
