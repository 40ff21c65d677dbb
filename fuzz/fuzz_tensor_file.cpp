// The network's parameter-file reader on arbitrary bytes. The first byte picks
// the shape asked for; the rest is the file. Whatever loads must hold exactly
// the shape's count of finite values and survive a round trip.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network/tensor_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::vector<int64_t> kShapes[] = {{2, 3}, {57}, {1, 384}, {3}, {1, 1, 2}};
  const std::vector<int64_t>& shape = kShapes[data[0] % (sizeof kShapes / sizeof kShapes[0])];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<float> values;
  std::string why;
  if (quorl::ParseTensor(bytes, shape, &values, &why) != quorl::Status::kOk) {
    FUZZ_CHECK(values.empty() && !why.empty(), "a refusal leaves no values and says why");
    return 0;
  }
  size_t count = 1;
  for (int64_t d : shape) count *= static_cast<size_t>(d);
  FUZZ_CHECK(values.size() == count, "the shape's count of values");
  for (float v : values) FUZZ_CHECK(std::isfinite(v), "finite values");
  std::vector<float> again;
  FUZZ_CHECK(quorl::ParseTensor(quorl::EncodeTensor(shape, values), shape, &again, &why) ==
                 quorl::Status::kOk,
             "the values encoded again load");
  FUZZ_CHECK(again == values, "and give the same values");
  return 0;
}
