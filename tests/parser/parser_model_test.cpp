// The parser's model file: round trips, refusals of damaged files (every
// truncation among them, the arc scorer's too), and the fast weight look-up
// against a plain one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/parser/arc_eager.h"
#include "engine/parser/parser_features.h"
#include "engine/parser/parser_model.h"
#include "engine/parser/weight_table.h"

namespace quorl {
namespace {

// Builds small models in memory, turns them into bytes with ParserModel::Serialize and reads them
// back with FromBytes. Round trips compare both a text dump and the bytes; the refusal tests cut
// or damage the bytes, or serialize faulty data, and expect an error naming the file and no model.
// A last test checks WeightTable's batched look-up against a std::map. SmallModel is the common
// starting point, so changing its labels, tags or rows also changes the dump strings and damaged
// values below.
ParserModelData SmallModel() {
  ParserModelData data;
  data.feature_version = kParserFeatureVersion;
  data.uses_network = true;
  data.labels = {"nsubj", "obj", "root", "nsubj:pass"};
  data.tags = {"NOUN", "VERB"};
  data.parser.keys = {3, 10, 77};
  // Each number is where a key's entries end, counted over all entries: key 3 has entries 0 and 1,
  // key 10 has none, and key 77 has entry 2.
  data.parser.row_ends = {2, 2, 3};
  // Pairs of class and whole-number value. The value is multiplied by the table's scale when
  // scores are added, so 5 at scale 0.5 counts as 2.5.
  data.parser.entries = {{0, 5}, {9, -7}, {3, 1}};
  data.parser.scale = 0.5f;
  data.tagger.keys = {8};
  data.tagger.row_ends = {1};
  data.tagger.entries = {{1, 300}};
  data.tagger.scale = 0.25f;
  return data;
}

// A scorer of the smallest widths with every weight set, for SmallModel's labels.
ArcScorer SmallScorer() {
  ArcScorerShape shape;
  shape.layers = kLastLayer | kSpanStates;
  shape.buckets = 4;
  shape.embedding = 2;
  shape.slots = {kSlotJieba, kSlotWord, kSlotNetLast};
  // The reader refuses widths that are no multiple of 16, so 16 is the smallest that can be used
  // here.
  shape.gru = 16;
  shape.hidden = 16;
  shape.arc = 16;
  shape.rel = 16;
  shape.labels = 4;
  shape.transition_bonus = 0.5f;
  ArcScorer scorer;
  // Resize has to come first: it gives the arrays the sizes that the loop below fills.
  scorer.Resize(shape);
  int k = 0;
  for (std::vector<float>* array : scorer.Arrays()) {
    // The weights cycle through multiples of 1/64 from -0.75 to 0.75, which floats hold exactly;
    // the first is 1/64 - 0.75. Sums of them are exact too, which DumpScorer relies on.
    for (float& v : *array) v = static_cast<float>(++k % 97) / 64.0f - 0.75f;
  }
  // The label columns past the four labels stay zero.
  for (size_t row = 0; row < 3 * size_t{shape.rel}; ++row) {
    // Each row is 16 columns wide and there are 3 * 16 = 48 rows. With four labels, columns 4 to
    // 15 are padding, and the reader refuses a file with a weight there.
    for (size_t l = shape.labels; l < shape.LabelStride(); ++l) scorer.w_label[row * 16 + l] = 0;
  }
  for (size_t l = shape.labels; l < shape.LabelStride(); ++l) scorer.b_label[l] = 0;
  return scorer;
}

ParserModelData SmallModelWithScorer() {
  ParserModelData data = SmallModel();
  data.has_scorer = true;
  data.scorer = SmallScorer();
  return data;
}

// The scorer's shape and a sum per array, as one line.
std::string DumpScorer(const ArcScorer* scorer) {
  // A model without a scorer returns null, and the dump turns that into text so that tests can
  // compare it like any other.
  if (scorer == nullptr) return "no scorer";
  const ArcScorerShape& s = scorer->shape;
  std::string out = "scorer layers " + std::to_string(s.layers) + " buckets " +
                    std::to_string(s.buckets) + "x" + std::to_string(s.embedding) + " slots";
  for (uint8_t slot : s.slots) out += " " + std::to_string(slot);
  out += " gru " + std::to_string(s.gru) + " hidden " + std::to_string(s.hidden) + " arc " +
         std::to_string(s.arc) + " rel " + std::to_string(s.rel) + " labels " +
         std::to_string(s.labels) + " bonus " + std::to_string(s.transition_bonus) + " sums";
  // The cast is needed because Arrays is called on a non-const scorer; the arrays are only read
  // here.
  for (const std::vector<float>* array : const_cast<ArcScorer*>(scorer)->Arrays()) {
    double sum = 0;
    for (float v : *array) sum += v;
    // SmallScorer's weights are multiples of 1/64, so the sum times 64 is a whole number and loses
    // nothing in the rounding.
    out += " " + std::to_string(array->size()) + ":" + std::to_string(std::lround(sum * 64));
  }
  return out;
}

// The model's content as one line.
std::string Dump(const ParserModel& model) {
  std::string out = model.uses_network() ? "network labels" : "labels";
  for (int l = 0; l < model.label_count(); ++l) out += std::string(" ") + model.label(l);
  out += " root=" + std::to_string(model.root_label()) + " tags";
  for (int t = 0; t < model.tag_count(); ++t) out += " " + model.tag(t);
  for (const WeightTable* table : {&model.parser(), &model.tagger()}) {
    const WeightRows& rows = table->rows();
    out += " |";
    for (size_t k = 0; k < rows.keys.size(); ++k) {
      out += " " + std::to_string(rows.keys[k]) + ":";
      // A row starts where the one before it ended, and the first at 0. A key without entries
      // prints as just "10:".
      for (uint32_t e = k == 0 ? 0 : rows.row_ends[k - 1]; e < rows.row_ends[k]; ++e) {
        out += std::to_string(rows.entries[e].cls) + "=" + std::to_string(rows.entries[e].value) + ",";
      }
    }
    out += " x" + std::to_string(rows.scale);
  }
  return out;
}

// Writing, reading and writing again gives the same bytes and content.
TEST(ParserModelTest, RoundTrips) {
  const std::string bytes = ParserModel::Serialize(SmallModel());
  std::unique_ptr<ParserModel> model;
  std::string error;
  ASSERT_EQ(ParserModel::FromBytes(bytes, "small.qpm", &model, &error), Status::kOk) << error;
  // The root is 2 because "root" is the third label. Checking against a literal string catches an
  // error that writing and reading would both make.
  EXPECT_EQ(Dump(*model),
            "network labels nsubj obj root nsubj:pass root=2 tags NOUN VERB | 3:0=5,9=-7, 10: 77:3=1, "
            "x0.500000 | 8:1=300, x0.250000");
  EXPECT_EQ(DumpScorer(model->scorer()), "no scorer");
  ParserModelData again;
  // The second model is rebuilt only through the reader's accessors, so equal bytes show that they
  // hand back everything that was written.
  again.feature_version = model->feature_version();
  again.uses_network = model->uses_network();
  for (int l = 0; l < model->label_count(); ++l) again.labels.push_back(model->label(l));
  for (int t = 0; t < model->tag_count(); ++t) again.tags.push_back(model->tag(t));
  again.parser = model->parser().rows();
  again.tagger = model->tagger().rows();
  EXPECT_EQ(ParserModel::Serialize(again), bytes);
}

// The same with the graph parser's scorer aboard.
TEST(ParserModelTest, RoundTripsWithAScorer) {
  const std::string bytes = ParserModel::Serialize(SmallModelWithScorer());
  std::unique_ptr<ParserModel> model;
  std::string error;
  ASSERT_EQ(ParserModel::FromBytes(bytes, "scorer.qpm", &model, &error), Status::kOk) << error;
  // SmallScorer is deterministic, so a second call gives the same weights as those in the file.
  const ArcScorer expected = SmallScorer();
  EXPECT_EQ(DumpScorer(model->scorer()), DumpScorer(&expected));
  const std::string shape =
      "scorer layers 5 buckets 4x2 slots 0 4 2 gru 16 hidden 16 arc 16 rel 16 labels 4 bonus 0.500000";
  // The dump comparison above would miss a mistake shared by both sides, so the shape is also
  // checked against fixed text.
  EXPECT_EQ(DumpScorer(model->scorer()).substr(0, shape.size()), shape);
  ParserModelData again = SmallModel();
  again.has_scorer = true;
  // Copies the scorer, since the model keeps its own.
  again.scorer = *model->scorer();
  EXPECT_EQ(ParserModel::Serialize(again), bytes);
}

// Only the whole file loads: every shorter prefix is refused, naming the file.
TEST(ParserModelTest, RefusesEveryTruncation) {
  for (const std::string& bytes :
       {ParserModel::Serialize(SmallModel()), ParserModel::Serialize(SmallModelWithScorer())})
  for (size_t size = 0; size < bytes.size(); ++size) {
    std::unique_ptr<ParserModel> model;
    std::string error;
    Status status = ParserModel::FromBytes(bytes.substr(0, size), "cut.qpm", &model, &error);
    // Padding after the last section may go without harm; nothing else may.
    if (status == Status::kOk) {
      // A cut of at most 7 bytes can fall within the final padding and still load; any cut deeper
      // than that must fail.
      EXPECT_GE(size, bytes.size() - 7) << size;
      // A load that succeeded has a model and no error text, so the checks below do not apply.
      continue;
    }
    EXPECT_EQ(status, Status::kPassUnavailable) << size;
    EXPECT_NE(error.find("cut.qpm"), std::string::npos) << error;
    EXPECT_EQ(model, nullptr);
  }
}

// One damage per row; each is refused with a message that names the file.
TEST(ParserModelTest, RefusesDamagedFiles) {
  const std::string good = ParserModel::Serialize(SmallModel());
  // Takes the string by value, so every case damages its own copy and good stays intact. The
  // value's first width bytes are copied over the field.
  auto at = [](std::string bytes, size_t offset, uint64_t value, size_t width) {
    std::memcpy(&bytes[offset], &value, width);
    return bytes;
  };
  // Section k's table entry starts at 16 + 24k; sections are written in id order.
  auto section_offset = [&](int id) {
    // A table entry is the id, a reserved field, the offset at +8 and the size at +16. For section
    // 1 the offset is read at 16 + 8 = 24.
    uint64_t offset;
    std::memcpy(&offset, good.data() + 16 + 24 * (id - 1) + 8, 8);
    return static_cast<size_t>(offset);
  };
  // Serialize writes these faulty models as they are given, so it is the reader that has to refuse
  // them.
  auto with_data = [](ParserModelData data) { return ParserModel::Serialize(data); };
  ParserModelData unsorted = SmallModel();
  // Keys must ascend; here 3 follows 10.
  unsorted.parser.keys = {10, 3, 77};
  ParserModelData zero_key = SmallModel();
  // The keys still ascend, so the zero itself is the only fault. Zero stands for no feature in the
  // look-up and cannot be a key.
  zero_key.parser.keys = {0, 10, 77};
  ParserModelData class_too_big = SmallModel();
  // Classes count from 0, so the number of actions for four labels is the first class out of
  // range.
  class_too_big.parser.entries[0].cls = static_cast<uint16_t>(ActionCount(4));
  ParserModelData tag_class_too_big = SmallModel();
  // Two tags allow classes 0 and 1 only.
  tag_class_too_big.tagger.entries[0].cls = 2;
  ParserModelData ends_past = SmallModel();
  // The ends go from 4 back to 3, and 4 is also past the three entries.
  ends_past.parser.row_ends = {2, 4, 3};
  ParserModelData no_root = SmallModel();
  // Replaces "root", the one label the reader insists on.
  no_root.labels[2] = "dep";
  ParserModelData empty_label = SmallModel();
  empty_label.labels[1] = "";
  ParserModelData bad_scale = SmallModel();
  bad_scale.parser.scale = -1.0f;
  ParserModelData other_templates = SmallModel();
  other_templates.feature_version = kParserFeatureVersion + 1;
  ParserModelData no_tags_but_weights = SmallModel();
  no_tags_but_weights.tags.clear();
  // Class 0 is the lowest there is, so the refusal shows that with no tags, no class at all is
  // allowed.
  no_tags_but_weights.tagger.entries[0].cls = 0;
  // Hands the case a pointer to its own copy of the valid scorer. The auto parameter lets each row
  // pass a different lambda.
  auto scorer_with = [](auto change) {
    ParserModelData data = SmallModelWithScorer();
    change(&data.scorer);
    return ParserModel::Serialize(data);
  };
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"empty file", ""},
      {"bad magic", at(good, 0, 'X', 1)},
      {"other version", at(good, 8, 1, 4)},
      {"other section count", at(good, 12, 9, 4)},
      {"unknown section id", at(good, 16, 11, 4)},
      {"a section twice", at(good, 16 + 24, 1, 4)},
      {"reserved field set", at(good, 20, 1, 4)},
      {"section offset past the end", at(good, 16 + 8, good.size() + 1, 8)},
      {"section size past the end", at(good, 16 + 16, good.size(), 8)},
      {"huge section size", at(good, 16 + 16, ~0ull, 8)},
      {"header of the wrong size", at(good, 16 + 16, 16, 8)},
      {"label count too large", at(good, section_offset(1) + 4, 251, 4)},
      {"label count off by one", at(good, section_offset(1) + 4, 5, 4)},
      {"an unknown flag", at(good, section_offset(1) + 20, 3, 4)},
      {"keys of a size no multiple of 8", at(good, 16 + 24 * 3 + 16, 20, 8)},
      {"keys out of order", with_data(unsorted)},
      {"a zero key", with_data(zero_key)},
      {"a transition beyond the labels", with_data(class_too_big)},
      {"a tag beyond the tags", with_data(tag_class_too_big)},
      {"row ends decreasing", with_data(ends_past)},
      {"no root label", with_data(no_root)},
      {"an empty label", with_data(empty_label)},
      {"a negative scale", with_data(bad_scale)},
      {"other feature templates", with_data(other_templates)},
      {"tagger weights without tags", with_data(no_tags_but_weights)},
      {"a scorer for other labels", scorer_with([](ArcScorer* s) {
         // Column 3 becomes padding once the count is 3, so it is zeroed in b_label and in all 48
         // rows of w_label. Without that, the file would also break the padding rule, and the
         // label count would not be tested alone.
         s->shape.labels = 3;
         s->b_label[3] = 0;
         for (size_t row = 0; row < 48; ++row) s->w_label[row * 16 + 3] = 0;
       })},
      {"a scorer weight that is not finite",
       scorer_with([](ArcScorer* s) { s->u_arc[7] = std::numeric_limits<float>::quiet_NaN(); })},
      {"a weight for a label past the labels",
       scorer_with([](ArcScorer* s) { s->w_label[16 + 9] = 1.0f; })},
      {"a scorer width no multiple of 16", scorer_with([](ArcScorer* s) {
         // Resizing gives every array the size that goes with the new width, so the file is
         // consistent and only the 24 itself can be refused.
         ArcScorerShape shape = s->shape;
         shape.arc = 24;
         s->Resize(shape);
       })},
      {"an unknown slot", scorer_with([](ArcScorer* s) { s->shape.slots[1] = kSlotKinds; })},
      {"unknown network layers", scorer_with([](ArcScorer* s) { s->shape.layers = 9; })},
      {"a negative transition bonus",
       scorer_with([](ArcScorer* s) { s->shape.transition_bonus = -1.0f; })},
      {"scorer weights cut short", scorer_with([](ArcScorer* s) { s->v_arc.pop_back(); })},
  };
  // The exact wording is left open here: a message has only to contain the file's name.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ParserModel> model;
    std::string error;
    EXPECT_EQ(ParserModel::FromBytes(c.bytes, "bad.qpm", &model, &error), Status::kPassUnavailable);
    EXPECT_NE(error.find("bad.qpm"), std::string::npos) << error;
    EXPECT_EQ(model, nullptr);
  }
}

// A file that cannot be opened gives kIoError, so callers can tell it from a damaged one, which
// gives kPassUnavailable.
TEST(ParserModelTest, MissingFileIsAnIoErrorNamingIt) {
  std::unique_ptr<ParserModel> model;
  std::string error;
  EXPECT_EQ(ParserModel::Load("no/such/zh_parser.qpm", &model, &error), Status::kIoError);
  EXPECT_NE(error.find("no/such/zh_parser.qpm"), std::string::npos) << error;
  EXPECT_EQ(model, nullptr);
}

// The batched, prefetching look-up adds the same scores as a plain map,
// for features that are present, absent, repeated and zero.
TEST(WeightTableTest, AgreesWithAPlainLookUp) {
  std::mt19937_64 random(7);
  // The sizes start at 0, an empty table, in which every feature is absent.
  for (size_t rows_count : {0u, 1u, 5u, 1000u, 20000u}) {
    SCOPED_TRACE(rows_count);
    WeightRows rows;
    std::map<uint64_t, std::vector<WeightEntry>> plain;
    // Counts the map's size and not the rounds, so a key drawn twice does not leave the table
    // short.
    while (plain.size() < rows_count) {
      // Setting the lowest bit keeps the key from being zero, which a table may not contain.
      uint64_t key = random() | 1;
      std::vector<WeightEntry> entries;
      // Rows get 0 to 3 entries, so some keys are present without any weight.
      for (int e = static_cast<int>(random() % 4); e > 0; --e) {
        // Classes run from 0 to 11 and values from -1000 to 1000. A class may come twice in one
        // row, and then both values count.
        entries.push_back({static_cast<uint16_t>(random() % 12),
                           static_cast<int16_t>(static_cast<int>(random() % 2001) - 1000)});
      }
      plain[key] = entries;
    }
    // The map iterates in ascending key order, the order the table's keys must have.
    for (const auto& [key, entries] : plain) {
      rows.keys.push_back(key);
      rows.entries.insert(rows.entries.end(), entries.begin(), entries.end());
      // Pushed after the row's entries are in, so it is the row's end; an empty row repeats the
      // end before it.
      rows.row_ends.push_back(static_cast<uint32_t>(rows.entries.size()));
    }
    // As a power of two, the scale keeps every product and sum here exact in float, so the order
    // of the additions cannot affect the result.
    rows.scale = 0.125f;
    const WeightTable table(rows);
    std::vector<uint64_t> features;
    for (int f = 0; f < 300; ++f) {
      // Takes turns between a key from the table, a random key that is most likely absent, and, in
      // the last branch, zero for even f or a repeat of the previous feature for odd f. With an
      // empty table the first kind falls through to the last branch.
      if (f % 3 == 0 && !rows.keys.empty()) features.push_back(rows.keys[random() % rows.keys.size()]);
      else if (f % 3 == 1) features.push_back(random() | 1);
      else features.push_back(f % 2 == 0 ? 0 : features.empty() ? 5 : features.back());
    }
    std::vector<float> fast(10, 0.0f), slow(10, 0.0f);  // classes 10 and 11 are ignored
    // The length passed is the number of classes wanted; entries of higher classes must be
    // skipped, not written past the end.
    table.AddScores(features.data(), features.size(), fast.data(), fast.size());
    for (uint64_t key : features) {
      auto it = plain.find(key);
      // A zero feature is skipped before the look-up result counts, as the fast path must do too.
      if (key == 0 || it == plain.end()) continue;
      for (const WeightEntry& e : it->second) {
        if (e.cls < 10) slow[e.cls] += rows.scale * e.value;
      }
    }
    for (int c = 0; c < 10; ++c) EXPECT_FLOAT_EQ(fast[c], slow[c]) << c;
  }
}

}  // namespace
}  // namespace quorl
