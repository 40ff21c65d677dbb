// The entity model file: a round trip, and one refusal per fault.
#include "engine/entities/entity_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <string>

namespace quorl::entities {
namespace {

// Builds one small member with 2 buckets and 3 templates. v carries over from one array to the
// next and flips its sign at each step (-0.4995, 0.4990, ...), so neighbouring entries differ and
// every value stays finite.
EntityModel Small() {
  EntityModel m;
  m.Resize(2, 3);
  float v = 0.5f;
  for (std::vector<float>* a : {&m.proj_w, &m.proj_b, &m.gru[0], &m.gru[1], &m.trans, &m.start, &m.end}) {
    for (float& x : *a) x = (v = -v * 0.999f);
  }
  for (std::vector<float>* a : {&m.emis_w, &m.emis_b, &m.sparse}) {
    // Rows here are kTagStride wide but hold kTags values, so the columns from kTags on stay zero.
    // The others cycle through 0, 0.25, ... 1.5, which a float holds exactly.
    for (size_t i = 0; i < a->size(); ++i) (*a)[i] = i % kTagStride < kTags ? 0.25f * (i % 7) : 0.0f;
  }
  return m;
}

// Serialises a one-member file and overwrites the four bytes from at with value, low byte first:
// Patched(4, 3) leaves 03 00 00 00 in bytes 4 to 7. at + 3 must lie inside the file.
std::string Patched(size_t at, uint32_t value) {
  std::string bytes = SerializeEntityModel({Small()});
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// What is saved loads back the same, member by member, and saves to the
// same bytes.
TEST(EntityModelTest, RoundTrip) {
  // The second member differs from the first in trans and sparse, both compared directly below, so
  // a loader that returned one member twice would fail.
  EntityModel second = Small();
  for (float& x : second.trans) x = -x;
  for (float& x : second.sparse) x *= 2;
  for (size_t count : {1, 2}) {
    SCOPED_TRACE(count);
    std::vector<EntityModel> members = {Small(), second};
    members.resize(count);
    const std::string bytes = SerializeEntityModel(members);
    std::vector<EntityModel> loaded;
    std::string why;
    ASSERT_EQ(ParseEntityModel(bytes, &loaded, &why), Status::kOk) << why;
    ASSERT_EQ(loaded.size(), count);
    for (size_t k = 0; k < count; ++k) {
      EXPECT_EQ(loaded[k].buckets, 2u);
      EXPECT_EQ(loaded[k].templates, 3u);
      EXPECT_EQ(loaded[k].sparse, members[k].sparse);
      EXPECT_EQ(loaded[k].trans, members[k].trans);
    }
    // Equal bytes also cover the arrays not compared above, such as the GRU weights and the
    // biases.
    EXPECT_EQ(SerializeEntityModel(loaded), bytes);
  }
  // A version 1 file, one member in the same layout, still loads.
  std::vector<EntityModel> loaded;
  std::string why;
  // Bytes 4 to 7 hold the version; the section count stays at 11.
  EXPECT_EQ(ParseEntityModel(Patched(4, 1), &loaded, &why), Status::kOk) << why;
  EXPECT_EQ(loaded.size(), 1u);
}

// Decoding reads the members' CRF weights averaged.
TEST(EntityModelTest, AveragesTheMembersCrf) {
  EntityModel a = Small(), b = Small();
  for (float& x : b.trans) x = 3.0f;
  a.start.assign(kTags, 1.0f);
  b.start.assign(kTags, 2.0f);
  const EntityModel crf = AveragedCrf({a, b});
  EXPECT_FLOAT_EQ(crf.trans[5], 0.5f * a.trans[5] + 1.5f);
  EXPECT_FLOAT_EQ(crf.start[0], 1.5f);
  // A single member must come back exactly, while the two-member averages above allow for float
  // rounding.
  EXPECT_EQ(AveragedCrf({a}).trans, a.trans);
}

// One refusal per header fault, per bad size, per bad value.
TEST(EntityModelTest, RefusesBadFiles) {
  const std::string good = SerializeEntityModel({Small()});
  const std::string two = SerializeEntityModel({Small(), Small()});
  // In a one-member file the magic, version and section count take 12 bytes, then each of the 1 +
  // 10 sections has an 8-byte size, so the dimensions start at 12 + 8 * 11 = 100. Buckets and
  // templates take 4 bytes each, and the float values follow at 108.
  const size_t dims = 100, values = 108;
  float nan = std::numeric_limits<float>::quiet_NaN();
  uint32_t nan_bits;
  std::memcpy(&nan_bits, &nan, 4);
  struct Row {
    const char* name;
    std::string bytes;
    std::string why;
  } rows[] = {
      {"empty", "", "truncated header"},
      {"bad magic", "XENT" + good.substr(4), "not an entity model (bad magic)"},
      {"version 3", Patched(4, 3), "version 3, expected 2"},
      {"version 1 with two members", [&] {
         std::string b = two;
         // Changing the low byte is enough to make this version 1, which the two-member count of
         // 21 sections does not fit.
         b[4] = 1;
         return b;
       }(), "unexpected section count"},
      {"section count", Patched(8, 10), "unexpected section count"},
      {"no members", Patched(8, 1), "unexpected section count"},
      {"five members", Patched(8, 51), "unexpected section count"},
      {"one member's values missing", two.substr(0, good.size()),
       std::to_string(good.size()) + " bytes, expected " + std::to_string(two.size())},
      {"second member's table", two.substr(0, 20 + 8 * 16) + std::string(8, '\x01') + two.substr(20 + 8 * 17),
       "section 17 of the wrong size"},
      {"dimension section size", Patched(12, 9), "dimension section of the wrong size"},
      {"no buckets", Patched(dims, 0), "bad bucket count"},
      {"too many buckets", Patched(dims, (1u << 22) + 1), "bad bucket count"},
      {"no templates", Patched(dims + 4, 0), "bad template count"},
      {"too many templates", Patched(dims + 4, 65), "bad template count"},
      {"bucket count against the table's size", Patched(dims, 3), "section 7 of the wrong size"},
      {"a section's size", Patched(20, 4), "section 1 of the wrong size"},
      {"trailing byte", good + '\0',
       std::to_string(good.size() + 1) + " bytes, expected " + std::to_string(good.size())},
      {"NaN", Patched(values + 8, nan_bits), "a value is not finite"},
      {"infinity in the last value", Patched(good.size() - 4, 0x7F800000u), "a value is not finite"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<EntityModel> model;
    std::string why;
    EXPECT_EQ(ParseEntityModel(row.bytes, &model, &why), Status::kPassUnavailable);
    EXPECT_EQ(why, row.why);
    EXPECT_TRUE(model.empty());
  }
}

// Truncations anywhere in the header and at steps through the values are
// refused; only the whole file loads.
TEST(EntityModelTest, RefusesTruncations) {
  const std::string good = SerializeEntityModel({Small()});
  // Goes byte by byte up to 160, past the 108 bytes before the values, then 4093 at a time. That
  // is one more than a multiple of 4, so successive cuts fall at different places inside a float.
  for (size_t length = 0; length < good.size(); length += length < 160 ? 1 : 4093) {
    SCOPED_TRACE(length);
    std::vector<EntityModel> model;
    std::string why;
    EXPECT_EQ(ParseEntityModel(good.substr(0, length), &model, &why), Status::kPassUnavailable);
  }
  std::vector<EntityModel> model;
  std::string why;
  EXPECT_EQ(ParseEntityModel(good.substr(0, good.size() - 1), &model, &why), Status::kPassUnavailable);
}

// The loader names the file.
TEST(EntityModelTest, ErrorNamesTheFile) {
  std::vector<EntityModel> model;
  std::string error;
  EXPECT_EQ(LoadEntityModel("no_such_model.qent", &model, &error), Status::kPassUnavailable);
  EXPECT_EQ(error, "cannot read no_such_model.qent");
  // The temporary stream closes at the end of this statement, so the four bytes are written out
  // before the loader opens the file.
  std::ofstream("bad_model.qent", std::ios::binary) << "QENT";
  EXPECT_EQ(LoadEntityModel("bad_model.qent", &model, &error), Status::kPassUnavailable);
  EXPECT_EQ(error, "bad_model.qent: truncated header");
}

}  // namespace
}  // namespace quorl::entities
