#include "engine/entities/entity_model.h"

#include <cmath>
#include <cstring>

#include "engine/core/file_io.h"

namespace quorl::entities {
namespace {

constexpr char kMagic[4] = {'Q', 'E', 'N', 'T'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kSections = 11;
// Bounds the table before any size is multiplied out.
constexpr uint32_t kMaxBuckets = 1u << 22;
constexpr uint32_t kMaxTemplates = 64;

// The float sections in file order, with their widths on disk (the padded
// tag columns are not stored).
struct Section {
  std::vector<float>* values;
  size_t rows;
  size_t width;   // floats per row on disk
  size_t stride;  // floats per row in memory
};

std::vector<Section> Sections(EntityModel* m) {
  return {
      {&m->proj_w, kInputWidth, kProjWidth, kProjWidth},
      {&m->proj_b, 1, kProjWidth, kProjWidth},
      {&m->gru[0], kHidden, kGates, kGates},
      {&m->gru[1], kHidden, kGates, kGates},
      {&m->emis_w, kStateWidth, kTags, kTagStride},
      {&m->emis_b, 1, kTags, kTagStride},
      {&m->sparse, m->buckets, kTags, kTagStride},
      {&m->trans, kTags, kTags, kTags},
      {&m->start, 1, kTags, kTags},
      {&m->end, 1, kTags, kTags},
  };
}

void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint64_t GetLe(std::string_view bytes, size_t at, int size) {
  uint64_t v = 0;
  for (int i = 0; i < size; ++i) v |= uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return v;
}

}  // namespace

void EntityModel::Resize(uint32_t bucket_count, uint32_t template_count) {
  buckets = bucket_count;
  templates = template_count;
  for (const Section& s : Sections(this)) s.values->assign(s.rows * s.stride, 0.0f);
}

std::string SerializeEntityModel(const EntityModel& model) {
  EntityModel& m = const_cast<EntityModel&>(model);  // Sections only reads through it here
  const std::vector<Section> sections = Sections(&m);
  std::string out(kMagic, 4);
  PutU32(&out, kVersion);
  PutU32(&out, kSections);
  // Section 0: the dimensions; then one per float array.
  PutU64(&out, 8);
  for (const Section& s : sections) PutU64(&out, uint64_t{s.rows} * s.width * 4);
  PutU32(&out, model.buckets);
  PutU32(&out, model.templates);
  for (const Section& s : sections) {
    for (size_t r = 0; r < s.rows; ++r) {
      for (size_t c = 0; c < s.width; ++c) {
        uint32_t bits;
        std::memcpy(&bits, &(*s.values)[r * s.stride + c], 4);
        PutU32(&out, bits);
      }
    }
  }
  return out;
}

Status ParseEntityModel(std::string_view bytes, EntityModel* model, std::string* why) {
  const size_t header = 4 + 4 + 4 + 8 * kSections;
  auto fail = [&](const std::string& what) {
    *why = what;
    *model = EntityModel();
    return Status::kPassUnavailable;
  };
  if (bytes.size() < header + 8) return fail("truncated header");
  if (std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not an entity model (bad magic)");
  const uint64_t version = GetLe(bytes, 4, 4);
  if (version != kVersion) return fail("version " + std::to_string(version) + ", expected 1");
  if (GetLe(bytes, 8, 4) != kSections) return fail("unexpected section count");
  if (GetLe(bytes, 12, 8) != 8) return fail("dimension section of the wrong size");
  const uint64_t buckets = GetLe(bytes, header, 4);
  const uint64_t templates = GetLe(bytes, header + 4, 4);
  if (buckets == 0 || buckets > kMaxBuckets) return fail("bad bucket count");
  if (templates == 0 || templates > kMaxTemplates) return fail("bad template count");
  // Every size is checked against the dimensions, and the file's length
  // against their sum, before anything is allocated for them.
  EntityModel shape;
  shape.buckets = static_cast<uint32_t>(buckets);
  const std::vector<Section> planned = Sections(&shape);
  uint64_t total = header + 8;
  for (size_t i = 0; i < planned.size(); ++i) {
    const uint64_t want = uint64_t{planned[i].rows} * planned[i].width * 4;
    if (GetLe(bytes, 20 + 8 * i, 8) != want) {
      return fail("section " + std::to_string(i + 1) + " of the wrong size");
    }
    total += want;
  }
  if (bytes.size() != total) {
    return fail(std::to_string(bytes.size()) + " bytes, expected " + std::to_string(total));
  }
  model->Resize(static_cast<uint32_t>(buckets), static_cast<uint32_t>(templates));
  const std::vector<Section> sections = Sections(model);
  size_t at = header + 8;
  for (const Section& s : sections) {
    for (size_t r = 0; r < s.rows; ++r) {
      for (size_t c = 0; c < s.width; ++c, at += 4) {
        const uint32_t bits = static_cast<uint32_t>(GetLe(bytes, at, 4));
        float v;
        std::memcpy(&v, &bits, 4);
        if (!std::isfinite(v)) return fail("a value is not finite");
        (*s.values)[r * s.stride + c] = v;
      }
    }
  }
  return Status::kOk;
}

Status LoadEntityModel(const std::string& path, EntityModel* model, std::string* error) {
  std::string bytes, why;
  if (ReadWholeFile(path.c_str(), &bytes) != Status::kOk) {
    *error = "cannot read " + path;
    *model = EntityModel();
    return Status::kPassUnavailable;
  }
  const Status status = ParseEntityModel(bytes, model, &why);
  if (status != Status::kOk) *error = path + ": " + why;
  return status;
}

}  // namespace quorl::entities
