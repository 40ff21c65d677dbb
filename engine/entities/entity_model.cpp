/*
 * Writes and reads the entity layer's parameter file and averages the members' CRF weights. One
 * list, Sections, gives the order, row counts and widths of a member's float arrays; resizing,
 * writing, checking and reading all walk it, so they stay in step. The file is a magic, a version,
 * a section count, one 64-bit size per section, the two dimensions and then the floats, with
 * numbers little-endian. LoadEntityModel passes the bytes to ParseEntityModel, which hands out
 * members only when the whole file holds.
 */
#include "engine/entities/entity_model.h"

#include <cmath>
#include <cstring>

#include "engine/core/file_io.h"

namespace quorl::entities {
namespace {

constexpr char kMagic[4] = {'Q', 'E', 'N', 'T'};
// Version 2 holds one or more members; version 1, still read, held one.
constexpr uint32_t kVersion = 2;
// Must equal the number of entries Sections returns, because ParseEntityModel takes the plan of
// section i from entry i % kMemberSections.
constexpr uint32_t kMemberSections = 10;
// Bounds the table before any size is multiplied out.
constexpr uint32_t kMaxBuckets = 1u << 22;
// Wider than kFeatureTemplates: a model with more templates than the build knows can still parse,
// and EntityRecognizer::Load then turns it down with its own message.
constexpr uint32_t kMaxTemplates = 64;

// The float sections in file order, with their widths on disk (the padded
// tag columns are not stored).
struct Section {
  std::vector<float>* values;
  size_t rows;
  size_t width;   // floats per row on disk
  size_t stride;  // floats per row in memory
};

// The pointers aim into *m, so the list is valid only while the model stays where it is. buckets
// must be set beforehand, since the sparse table's row count is read from it here.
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

// Goes byte by byte from the lowest, so the file does not depend on the machine's byte order.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Does no bounds check; callers compare the length first. The bytes 02 01 00 00 read as 258.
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

std::string SerializeEntityModel(const std::vector<EntityModel>& members) {
  std::string out(kMagic, 4);
  PutU32(&out, kVersion);
  PutU32(&out, static_cast<uint32_t>(1 + kMemberSections * members.size()));
  // Section 0: the dimensions; then one per float array of each member.
  PutU64(&out, 8);
  std::vector<std::vector<Section>> sections;
  for (const EntityModel& model : members) {
    sections.push_back(Sections(const_cast<EntityModel*>(&model)));  // only read through here
    for (const Section& s : sections.back()) PutU64(&out, uint64_t{s.rows} * s.width * 4);
  }
  // An empty list writes zero dimensions and a section count of 1, which ParseEntityModel refuses.
  PutU32(&out, members.empty() ? 0 : members[0].buckets);
  PutU32(&out, members.empty() ? 0 : members[0].templates);
  for (const std::vector<Section>& member : sections) {
    for (const Section& s : member) {
      for (size_t r = 0; r < s.rows; ++r) {
        for (size_t c = 0; c < s.width; ++c) {
          // The float's bits are copied as they are, so a finite value comes back exactly.
          uint32_t bits;
          std::memcpy(&bits, &(*s.values)[r * s.stride + c], 4);
          PutU32(&out, bits);
        }
      }
    }
  }
  return out;
}

Status ParseEntityModel(std::string_view bytes, std::vector<EntityModel>* members, std::string* why) {
  members->clear();
  // Clears members as well, so a fault found halfway leaves no partly read model behind.
  auto fail = [&](const std::string& what) {
    *why = what;
    members->clear();
    return Status::kPassUnavailable;
  };
  if (bytes.size() < 12) return fail("truncated header");
  if (std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not an entity model (bad magic)");
  // Version 1 is version 2's layout with one member.
  const uint64_t version = GetLe(bytes, 4, 4);
  if (version != kVersion && version != 1) {
    return fail("version " + std::to_string(version) + ", expected " + std::to_string(kVersion));
  }
  const uint64_t section_count = GetLe(bytes, 8, 4);
  if (section_count < 1 + kMemberSections || (section_count - 1) % kMemberSections != 0 ||
      (section_count - 1) / kMemberSections > (version == 1 ? 1 : kMaxMembers)) {
    return fail("unexpected section count");
  }
  const size_t count = static_cast<size_t>((section_count - 1) / kMemberSections);
  // One member has 11 sections, so the sizes end at 12 + 88 = 100, the dimensions fill bytes 100
  // to 107 and the floats start at 108.
  const size_t header = 12 + 8 * static_cast<size_t>(section_count);
  if (bytes.size() < header + 8) return fail("truncated header");
  if (GetLe(bytes, 12, 8) != 8) return fail("dimension section of the wrong size");
  const uint64_t buckets = GetLe(bytes, header, 4);
  const uint64_t templates = GetLe(bytes, header + 4, 4);
  if (buckets == 0 || buckets > kMaxBuckets) return fail("bad bucket count");
  if (templates == 0 || templates > kMaxTemplates) return fail("bad template count");
  // Every size is checked against the dimensions, and the file's length
  // against their sum, before anything is allocated for them.
  EntityModel shape;
  // Only the row and width figures of this shape are used; its vectors stay empty.
  shape.buckets = static_cast<uint32_t>(buckets);
  const std::vector<Section> planned = Sections(&shape);
  uint64_t total = header + 8;
  for (size_t i = 0; i < count * kMemberSections; ++i) {
    const Section& p = planned[i % kMemberSections];
    const uint64_t want = uint64_t{p.rows} * p.width * 4;
    // The first size, at byte 12, belongs to the dimensions, so float section i has its own at 20
    // + 8 * i.
    if (GetLe(bytes, 20 + 8 * i, 8) != want) {
      return fail("section " + std::to_string(i + 1) + " of the wrong size");
    }
    total += want;
  }
  if (bytes.size() != total) {
    return fail(std::to_string(bytes.size()) + " bytes, expected " + std::to_string(total));
  }
  members->resize(count);
  size_t at = header + 8;
  for (EntityModel& model : *members) {
    // Zeroes the padding columns too, which the loop below does not write because it stops at
    // width.
    model.Resize(static_cast<uint32_t>(buckets), static_cast<uint32_t>(templates));
    for (const Section& s : Sections(&model)) {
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
  }
  return Status::kOk;
}

EntityModel AveragedCrf(const std::vector<EntityModel>& members) {
  EntityModel crf;
  // Sized and zeroed before the early return, so an empty list still yields arrays of full length.
  crf.trans.assign(kTags * kTags, 0.0f);
  crf.start.assign(kTags, 0.0f);
  crf.end.assign(kTags, 0.0f);
  if (members.empty()) return crf;
  // Two members with start weights 1.0 and 2.0 give 0.5 + 1.0 = 1.5.
  const float share = 1.0f / static_cast<float>(members.size());
  for (const EntityModel& m : members) {
    for (size_t i = 0; i < crf.trans.size(); ++i) crf.trans[i] += share * m.trans[i];
    for (size_t i = 0; i < kTags; ++i) {
      crf.start[i] += share * m.start[i];
      crf.end[i] += share * m.end[i];
    }
  }
  return crf;
}

Status LoadEntityModel(const std::string& path, std::vector<EntityModel>* members, std::string* error) {
  std::string bytes, why;
  if (ReadWholeFile(path, &bytes, nullptr, kDataFileLimits) != Status::kOk) {
    *error = "cannot read " + path;
    members->clear();
    return Status::kPassUnavailable;
  }
  const Status status = ParseEntityModel(bytes, members, &why);
  if (status != Status::kOk) *error = path + ": " + why;
  return status;
}

}  // namespace quorl::entities
