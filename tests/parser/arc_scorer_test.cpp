// Sentences scored together come out as each does alone, to the bit: the
// lockstep GRUs and the shared products may not change a single score.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/network/kernels.h"
#include "engine/parser/arc_scorer.h"

namespace quorl {
namespace {

// Scores random sentences one by one with ScoreArcs and as a batch with ScoreArcsTogether, and
// requires equal results. RandomScorer resizes a scorer to the wanted shape and then fills its
// arrays with random weights; a gru or hidden width of 0 leaves that layer out. The comparison is
// repeated for two kernel sets and three shapes.
ArcScorer RandomScorer(uint32_t gru, uint32_t hidden, std::mt19937* random) {
  ArcScorerShape shape;
  shape.layers = kLastLayer | kSpanStates;
  shape.buckets = 64;
  shape.embedding = 16;
  shape.slots = {kSlotJieba, kSlotWord};
  shape.gru = gru;
  shape.hidden = hidden;
  shape.arc = 32;
  shape.rel = 16;
  shape.labels = 5;
  ArcScorer scorer;
  scorer.Resize(shape);
  std::uniform_real_distribution<float> weight(-0.5f, 0.5f);
  for (std::vector<float>* array : scorer.Arrays()) {
    for (float& v : *array) v = weight(*random);
  }
  return scorer;
}

TEST(ArcScorerTest, SentencesScoredTogetherScoreAsAlone) {
  const struct {
    const char* name;
    uint32_t gru, hidden;
  } kShapes[] = {{"GRU", 16, 0}, {"GRU and shared layer", 32, 16}, {"shared layer alone", 0, 16}};
  // Lengths out of order, repeated and empty, so that sentences leave the
  // lockstep at different steps.
  const std::vector<size_t> kLengths = {3, 17, 1, 0, 17, 6, 40, 2};
  for (const network::KernelSet* kernels : {&network::FastKernels(), &network::BaselineKernels()}) {
    for (const auto& shape : kShapes) {
      SCOPED_TRACE(std::string(kernels->name) + ", " + shape.name);
      // The fixed seed is set anew for each case, so a failure repeats and does not depend on the
      // cases before it.
      std::mt19937 random(7);
      const ArcScorer scorer = RandomScorer(shape.gru, shape.hidden, &random);
      std::uniform_real_distribution<float> value(-1.0f, 1.0f);
      std::vector<ArcActivations> alone(kLengths.size()), together(kLengths.size());
      std::vector<ArcActivations*> batch;
      for (size_t i = 0; i < kLengths.size(); ++i) {
        alone[i].n = kLengths[i];
        // A length of 0 gives an empty input, yet the sentence keeps its place in the batch.
        alone[i].input.resize(kLengths[i] * scorer.shape.InputWidth());
        for (float& v : alone[i].input) v = value(random);
        // The copy has to be taken before ScoreArcs fills in alone[i]; otherwise the batch would
        // start out with the expected results already in it.
        together[i] = alone[i];
        // The pointers stay valid because together has its full size from the start.
        batch.push_back(&together[i]);
        ScoreArcs(scorer, *kernels, ScorerDropout(), &alone[i]);
      }
      ArcBatchScratch scratch;
      ScoreArcsTogether(scorer, *kernels, batch, &scratch);
      for (size_t i = 0; i < kLengths.size(); ++i) {
        SCOPED_TRACE("sentence " + std::to_string(i));
        // Exact equality, with no tolerance: batching may not even change the rounding.
        EXPECT_EQ(together[i].scores, alone[i].scores);
        EXPECT_EQ(together[i].rel_dep, alone[i].rel_dep);
        EXPECT_EQ(together[i].rel_head, alone[i].rel_head);
      }
    }
  }
}

}  // namespace
}  // namespace quorl
