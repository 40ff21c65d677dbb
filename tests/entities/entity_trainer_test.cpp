// The entity trainer's gradient against finite differences of its loss, in
// every parameter array, on a small random model and sentence.
#include "tools/train_entities/entity_trainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <random>
#include <string>
#include <vector>

namespace quorl::entities {
namespace {

struct Fixture {
  EntityModel model;
  Example example;
  TrainOptions options;
  Fixture() {
    options.buckets = 64;
    model.Resize(options.buckets, kFeatureTemplates);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> weight(-0.3f, 0.3f);
    auto fill = [&](std::vector<float>* v, size_t rows, size_t width, size_t stride) {
      for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < width; ++c) (*v)[r * stride + c] = weight(rng);
      }
    };
    fill(&model.proj_w, kInputWidth, kProjWidth, kProjWidth);
    fill(&model.proj_b, 1, kProjWidth, kProjWidth);
    fill(&model.gru[0], kHidden, kGates, kGates);
    fill(&model.gru[1], kHidden, kGates, kGates);
    fill(&model.emis_w, kStateWidth, kTags, kTagStride);
    fill(&model.emis_b, 1, kTags, kTagStride);
    fill(&model.sparse, options.buckets, kTags, kTagStride);
    fill(&model.trans, kTags, kTags, kTags);
    fill(&model.start, 1, kTags, kTags);
    fill(&model.end, 1, kTags, kTags);
    Example& ex = example;
    ex.n = 6;
    ex.first_states.resize(ex.n * kInputWidth);
    for (float& x : ex.first_states) x = weight(rng) * 3;
    for (size_t i = 0; i < ex.n * kFeatureTemplates; ++i) ex.features.push_back(rng() % options.buckets);
    // O, S-LOC, B-ORG, I-ORG, E-ORG, O.
    ex.gold = {0, static_cast<uint8_t>(TagOf(1, kSingle)), static_cast<uint8_t>(TagOf(2, kBegin)),
               static_cast<uint8_t>(TagOf(2, kInside)), static_cast<uint8_t>(TagOf(2, kEnd)), 0};
    ex.word_gold = ex.gold;
    // Words [0,1) [1,2) [2,4) [4,5) [5,6): the masks leave the gold reachable
    // and cut off paths with an edge inside [2,4).
    ex.piece.word_begin = {0, 1, 2, 4, 5};
    ex.piece.word_end = {1, 2, 4, 5, 6};
    ex.piece.word_pos.assign(5, "n");
    ex.piece.chars = U"abcdef";
  }
};

// Each array's gradient matches central differences at a few of its entries,
// over all paths and over the word-edge paths alone.
void CheckGradient(bool masked) {
  Fixture f;
  f.options.masked = masked;
  EntityModel gradient;
  gradient.Resize(f.options.buckets, kFeatureTemplates);
  LossAndGradient(f.model, f.example, f.options, &gradient);
  struct Row {
    const char* name;
    std::vector<float> EntityModel::*array;
    std::vector<size_t> entries;
  } rows[] = {
      {"projection", &EntityModel::proj_w, {0, 5 * kProjWidth + 100, 200 * kProjWidth + 700}},
      {"projection bias", &EntityModel::proj_b, {3, 300, 500}},
      {"emission", &EntityModel::emis_w, {0, 17 * kTagStride + 4, 250 * kTagStride + 12}},
      {"emission bias", &EntityModel::emis_b, {0, 6, 9}},
      {"transitions", &EntityModel::trans, {0, 1 * kTags + 1, 9 * kTags + 10}},
      {"start", &EntityModel::start, {0, 6}},
      {"end", &EntityModel::end, {0, 5}},
  };
  const float step = 1e-2f;
  auto check = [&](const char* name, std::vector<float>* values, const std::vector<float>& grad,
                   size_t i) {
    SCOPED_TRACE(std::string(name) + " entry " + std::to_string(i));
    const float saved = (*values)[i];
    EntityModel scratch;
    scratch.Resize(f.options.buckets, kFeatureTemplates);
    (*values)[i] = saved + step;
    const double up = LossAndGradient(f.model, f.example, f.options, &scratch);
    (*values)[i] = saved - step;
    const double down = LossAndGradient(f.model, f.example, f.options, &scratch);
    (*values)[i] = saved;
    const double numeric = (up - down) / (2 * step);
    EXPECT_NEAR(grad[i], numeric, 5e-4 + 0.02 * std::fabs(numeric));
  };
  for (const Row& row : rows) {
    for (size_t i : row.entries) check(row.name, &(f.model.*row.array), gradient.*row.array, i);
  }
  for (int dir = 0; dir < 2; ++dir) {
    for (size_t i : {size_t{0}, 40 * kGates + 100, 100 * kGates + 300, 127 * kGates + 383}) {
      check(dir == 0 ? "forward GRU" : "reverse GRU", &f.model.gru[dir], gradient.gru[dir], i);
    }
  }
  const size_t row = f.example.features[2 * kFeatureTemplates + 3];
  check("feature table", &f.model.sparse, gradient.sparse, row * kTagStride + 7);
}

TEST(EntityTrainerTest, GradientMatchesFiniteDifferences) {
  for (bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "word-edge paths" : "all paths");
    CheckGradient(masked);
  }
}

// Entity-swap copies keep the context and move the spans onto the names put
// in, each drawn from the pool's names of its own type.
TEST(EntityTrainerTest, SwapsEntitiesForNamesOfTheirType) {
  // "张三在北京" with [PER 张三] [LOC 北京]; the pool adds one name of each type.
  const GoldSentence sentence{"张三在北京", {{0, 2, 0}, {3, 5, 1}}};
  const GoldSentence pool{"李四去上海市", {{0, 2, 0}, {3, 6, 1}}};
  auto dump = [](const GoldSentence& s) {
    std::string out = s.text;
    for (const Span& span : s.gold) {
      out += " [" + std::string(TypeName(span.type)) + " " + std::to_string(span.begin) + "," +
             std::to_string(span.end) + "]";
    }
    return out;
  };
  struct Row {
    const char* name;
    double p;
    std::vector<std::string> allowed;
  } rows[] = {
      {"never", 0.0, {"张三在北京 [PER 0,2] [LOC 3,5]"}},
      {"always",
       1.0,
       {"张三在北京 [PER 0,2] [LOC 3,5]", "李四在北京 [PER 0,2] [LOC 3,5]", "张三在上海市 [PER 0,2] [LOC 3,6]",
        "李四在上海市 [PER 0,2] [LOC 3,6]"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<GoldSentence> copies = SwapEntities({&sentence}, {&sentence, &pool}, 40, row.p, 3);
    ASSERT_EQ(copies.size(), 40u);
    std::set<std::string> seen;
    for (const GoldSentence& c : copies) {
      const std::string got = dump(c);
      EXPECT_NE(std::find(row.allowed.begin(), row.allowed.end(), got), row.allowed.end()) << got;
      seen.insert(got);
    }
    // Forty draws of two coins each show every combination.
    EXPECT_EQ(seen.size(), row.allowed.size());
  }
}

}  // namespace
}  // namespace quorl::entities
