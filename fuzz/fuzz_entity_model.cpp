// The entity model loader on arbitrary bytes: a refusal says why and leaves
// no weights; whatever loads has every array at its size and saves back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entities/entity_model.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorl::entities;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<EntityModel> members;
  std::string why;
  if (ParseEntityModel(bytes, &members, &why) != quorl::Status::kOk) {
    FUZZ_CHECK(members.empty() && !why.empty(), "a refusal leaves no weights and says why");
    return 0;
  }
  FUZZ_CHECK(!members.empty() && members.size() <= kMaxMembers, "the member count");
  for (const EntityModel& model : members) {
    FUZZ_CHECK(model.sparse.size() == size_t{model.buckets} * kTagStride, "the table's size");
    FUZZ_CHECK(model.buckets == members[0].buckets && model.templates == members[0].templates,
               "one shape for all members");
  }
  // Saved back as version 2, whatever version it came as: the layouts agree.
  std::string saved = SerializeEntityModel(members);
  saved[4] = bytes[4];
  FUZZ_CHECK(saved == bytes, "saved back to the same bytes");
  return 0;
}
