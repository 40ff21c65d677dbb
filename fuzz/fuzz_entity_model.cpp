// The entity model loader on arbitrary bytes: a refusal says why and leaves
// no weights; whatever loads has every array at its size and saves back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/entities/entity_model.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorl::entities;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  EntityModel model;
  std::string why;
  if (ParseEntityModel(bytes, &model, &why) != quorl::Status::kOk) {
    FUZZ_CHECK(model.proj_w.empty() && model.sparse.empty() && !why.empty(),
               "a refusal leaves no weights and says why");
    return 0;
  }
  FUZZ_CHECK(model.sparse.size() == size_t{model.buckets} * kTagStride, "the table's size");
  FUZZ_CHECK(SerializeEntityModel(model) == bytes, "saved back to the same bytes");
  return 0;
}
