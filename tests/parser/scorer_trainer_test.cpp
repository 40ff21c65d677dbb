// The arc scorer's training: the gradients its backward pass computes agree
// with finite differences of its loss, for each way of stacking its layers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tools/train_parser/scorer_trainer.h"

namespace quorl {
namespace {

// For every array, most sampled coordinates match the central difference
// (the leaky rectifiers' kinks may spoil a few).
TEST(ScorerTrainerTest, GradientsMatchFiniteDifferences) {
  // A zero width gives a shape that goes without that stage, so the arrays belonging to it may be
  // empty and are skipped below. Between them the cases cover both stages, the first alone and the
  // second alone.
  const struct {
    const char* name;
    uint32_t gru, hidden, layers;
  } kShapes[] = {
      {"GRU and shared layer", 16, 32, kLastLayer | kSpanStates},
      {"GRU alone", 16, 0, kLastLayer},
      {"shared layer alone", 0, 32, kLastLayer | kFirstLayer | kSpanStates},
  };
  TreebankSentence sentence;
  sentence.words = {"我们", "看", "了", "书", "。"};
  sentence.tags = {"r", "v", "ul", "n", "x"};
  sentence.heads = {1, -1, 1, 1, 1};
  std::vector<TaggedWord> words;
  for (size_t w = 0; w < sentence.words.size(); ++w) {
    words.push_back({sentence.words[w], sentence.tags[w]});
  }
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    ScorerExample example;
    BuildParserInput(words, &example.input);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-1, 1);
    sentence.char_states.resize(example.input.chars.size() * kNetworkStateWidth);
    sentence.char_first_states.resize(sentence.char_states.size());
    for (float& v : sentence.char_states) v = uniform(random);
    for (float& v : sentence.char_first_states) v = uniform(random);
    example.sentence = &sentence;
    example.heads = sentence.heads;
    // The root word, 看, carries label 0, which is the root label passed to TrainScorer below; the
    // 5 passed there is the label count.
    example.labels = {1, 0, 2, 3, 2};
    ScorerOptions options;
    options.shape.layers = shape.layers;
    options.shape.slots = {kSlotJieba, kSlotWord};
    options.shape.buckets = 64;
    options.shape.embedding = 16;
    options.shape.gru = shape.gru;
    options.shape.hidden = shape.hidden;
    options.shape.arc = 16;
    options.shape.rel = 16;
    // Dropout must be off: with random masks, two evaluations of the loss could differ for reasons
    // other than the nudged weight.
    options.input_dropout = options.base_dropout = options.hidden_dropout = 0;
    options.epochs = 1;
    ArcScorer scorer;
    TrainScorer({example}, {0}, options, 5, 0, &scorer, nullptr);
    // Weights that start at zero (the biaffine ones) are moved off it.
    for (std::vector<float>* array : scorer.Arrays()) {
      for (float& v : *array) v += 0.05f * uniform(random);
    }
    // With 5 labels in rows of 16, columns 5 to 15 are padding. The shift above moved them too, so
    // they go back to zero.
    for (size_t row = 0; row < 48; ++row) {
      for (size_t l = 5; l < 16; ++l) scorer.w_label[row * 16 + l] = 0;
    }
    for (size_t l = 5; l < 16; ++l) scorer.b_label[l] = 0;
    ArcScorer gradient;
    gradient.Resize(scorer.shape);
    ScorerLoss(scorer, example, options, 0, 0, &gradient);
    const std::vector<std::vector<float>*> weights = scorer.Arrays(), grads = gradient.Arrays();
    for (size_t k = 0; k < weights.size(); ++k) {
      if (weights[k]->empty()) continue;
      SCOPED_TRACE("array " + std::to_string(k));
      int agree = 0, tried = 0;
      for (; tried < 12; ++tried) {
        // Coordinates are drawn with replacement, so a small array may have the same one tried
        // twice.
        const size_t i = random() % weights[k]->size();
        const float old = (*weights[k])[i];
        const float step = 2e-3f;
        ArcScorer unused;
        unused.Resize(scorer.shape);
        (*weights[k])[i] = old + step;
        const double up = ScorerLoss(scorer, example, options, 0, 0, &unused);
        (*weights[k])[i] = old - step;
        const double down = ScorerLoss(scorer, example, options, 0, 0, &unused);
        (*weights[k])[i] = old;
        // The two losses lie 0.004 apart in the weight, hence the divisor.
        const double numeric = (up - down) / (2 * step);
        const double analytic = (*grads[k])[i];
        // The tolerance has a fixed part for gradients near zero and a relative one for larger
        // ones: an analytic value of 0.5 allows a difference of 0.001 + 0.01 = 0.011.
        agree += std::fabs(numeric - analytic) <= 1e-3 + 2e-2 * std::fabs(analytic);
      }
      // After the loop tried is 12, so at least 10 coordinates must agree.
      EXPECT_GE(agree, tried - 2);
    }
  }
}

}  // namespace
}  // namespace quorl
