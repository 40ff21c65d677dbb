/*
 * Trains a transition parser, and optionally the tagger that feeds it, from treebank sentences.
 * When tagging is on, TrainParser first tags each parser sentence with a tagger trained on the
 * other folds, then trains a final tagger on all the tagger items. The parser loop walks each
 * sentence through an ArcEagerState, asks TransitionCosts what each action would lose, and updates
 * an averaged perceptron when the best-scoring action costs more than the cheapest. Both trainers
 * draw their sentence order from seeded generators, and both take their features from input built
 * by PrepareInput.
 */
#include "tools/train_parser/parser_trainer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "engine/parser/arc_eager.h"
#include "engine/parser/parser_features.h"
#include "engine/parser/pos_tagger.h"
#include "tools/train_parser/averaged_perceptron.h"

namespace quorl {
namespace {

// A uniform draw in [0, 1) from the generator's bits alone, so that it is
// the same with every standard library.
double Uniform(std::mt19937& rng) { return (rng() >> 8) * (1.0 / 16777216.0); }

// Swaps each place, from the last down, with a random one at or before it. Written out because
// std::shuffle may give different orders with different standard libraries, and the order of
// updates changes the weights.
void Shuffle(std::vector<int>* order, std::mt19937& rng) {
  for (size_t i = order->size(); i > 1; --i) std::swap((*order)[i - 1], (*order)[rng() % i]);
}

// The returned words are views into the sentence, which must outlive them. Words beyond the end of
// the tag list get an empty tag.
std::vector<TaggedWord> Words(const TreebankSentence& s) {
  std::vector<TaggedWord> words(s.words.size());
  for (size_t w = 0; w < words.size(); ++w) {
    words[w] = TaggedWord{s.words[w], w < s.tags.size() ? std::string_view(s.tags[w]) : ""};
  }
  return words;
}

// Tagger training on the given items; returns the averaged weights.
WeightRows TrainTagger(const std::vector<TrainingItem>& items, const std::vector<int>& chosen,
                       const std::map<std::string, int>& tag_ids, int iterations, uint32_t seed,
                       const TrainerOptions& options) {
  AveragedPerceptron perceptron;
  const int tag_count = static_cast<int>(tag_ids.size());
  std::mt19937 rng(seed);
  std::vector<int> order = chosen;
  uint64_t features[kTaggerFeatureCount];
  std::vector<float> scores(tag_count);
  ParserInput input;
  std::vector<uint8_t> tags;
  for (int it = 0; it < iterations; ++it) {
    Shuffle(&order, rng);
    for (int k : order) {
      if (!items[k].tagger) continue;
      const TreebankSentence& s = *items[k].sentence;
      PrepareInput(s, options, &input);
      tags.assign(s.words.size(), 0);
      for (size_t i = 0; i < s.words.size(); ++i) {
        ExtractTaggerFeatures(input, static_cast<int>(i), tags, features);
        std::fill(scores.begin(), scores.end(), 0.0f);
        perceptron.AddScores(features, kTaggerFeatureCount, scores.data());
        // Ties go to the lowest tag id, so with no weights yet the first guess is tag 0.
        int guess = static_cast<int>(std::max_element(scores.begin(), scores.end()) - scores.begin());
        // The lookup throws for a tag without an id; TrainParser collects the ids from the same
        // tagger items, so each tag met here has one.
        int gold = tag_ids.at(s.upos[i]);
        if (guess != gold) {
          perceptron.Update(features, kTaggerFeatureCount, gold, 1.0f);
          perceptron.Update(features, kTaggerFeatureCount, guess, -1.0f);
        }
        // Ticks for right guesses too, since the average is taken over all the words seen, not
        // over the mistakes.
        perceptron.Tick();
        tags[i] = static_cast<uint8_t>(gold);  // trained on gold history
      }
    }
  }
  return perceptron.Averaged(options.min_weight);
}

}  // namespace

// Network attributes are added only when a network is set and the sentence carries character
// labels; otherwise the input holds the word features alone. Tagger and parser training both go
// through here, so they see the same input.
void PrepareInput(const TreebankSentence& sentence, const TrainerOptions& options,
                  ParserInput* input) {
  BuildParserInput(Words(sentence), input);
  if (options.network != nullptr && !sentence.char_labels.empty()) {
    SetNetworkAttributes(sentence.char_labels.data(), sentence.char_labels.size(),
                         *options.network, input);
  }
}

// Sets each action's cost to the number of gold arcs it puts out of reach, plus one for a right
// arc with a wrong label; actions not valid in this state keep INT_MAX. Costs come from the
// current state, so they also hold after earlier mistakes. A gold head of n, the sentence length,
// means the root.
void TransitionCosts(const ArcEagerState& state, const std::vector<int>& gold_heads,
                     const std::vector<int>& gold_labels, int label_count, int root_label,
                     std::vector<int>* costs) {
  const int n = state.size();
  const int actions = ActionCount(label_count);
  costs->assign(actions, INT_MAX);
  const int s = state.Stack(0);
  const int b = state.Buffer(0);
  // Dependents of s still in the buffer, and, for b, what the stack holds of its tree.
  int s_deps_in_buffer = 0;
  if (s >= 0) {
    for (int k = b; k < n; ++k) s_deps_in_buffer += gold_heads[k] == s;
  }
  int b_head_on_stack = 0;
  int b_deps_on_stack = 0;
  if (b < n) {
    for (int k : state.stack()) {
      // A stack word that already has a head can no longer become a dependent of b, so it is not
      // counted as a loss again.
      b_head_on_stack += gold_heads[b] == k;
      b_deps_on_stack += state.head(k) < 0 && gold_heads[k] == b;
    }
  }
  if (state.Valid(kShift, label_count, root_label)) {
    (*costs)[kShift] = b_head_on_stack + b_deps_on_stack;
  }
  // Once s leaves the stack, it can take no more dependents from the buffer.
  if (state.Valid(kReduce, label_count, root_label)) (*costs)[kReduce] = s_deps_in_buffer;
  for (int l = 0; l < label_count; ++l) {
    int left = LeftArc(l, label_count);
    if (state.Valid(left, label_count, root_label)) {
      // The arc gives s the head b and removes s, so a gold head further right is lost. With b = 4
      // and n = 6, a gold head of 6 (the root) costs 1 and a gold head of 4 costs nothing here.
      int head_lost = gold_heads[s] >= b && gold_heads[s] != b;
      int wrong_label = gold_heads[s] == b && gold_labels[s] != l;
      (*costs)[left] = head_lost + s_deps_in_buffer + wrong_label;
    }
    int right = RightArc(l, label_count);
    if (state.Valid(right, label_count, root_label)) {
      int h = gold_heads[b];
      // The arc fixes b's head as s, so the gold head is lost if it lies after b, is the root, or
      // is another word on the stack. A head before b that has left the stack was lost earlier and
      // adds nothing.
      int head_lost = h != s && (h > b || state.on_stack(h));
      int wrong_label = h == s && gold_labels[b] != l;
      (*costs)[right] = head_lost + b_deps_on_stack + wrong_label;
    }
  }
}

ParserModelData TrainParser(const std::vector<TrainingItem>& items, const TrainerOptions& options,
                            bool verbose, std::vector<std::vector<uint8_t>>* jackknifed) {
  ParserModelData data;
  data.feature_version = kParserFeatureVersion;
  data.uses_network = options.network != nullptr;
  // The root label is put in by hand so that the lookup of root_label succeeds even if the
  // treebank never uses it.
  std::set<std::string> label_set{"root"};
  std::set<std::string> tag_set;
  for (const TrainingItem& item : items) {
    for (const std::string& label : item.sentence->labels) label_set.insert(label);
    if (!item.tagger) continue;
    for (const std::string& upos : item.sentence->upos) tag_set.insert(upos);
  }
  // The set is sorted, so label ids depend on which labels occur and not on the order of the
  // items.
  data.labels.assign(label_set.begin(), label_set.end());
  std::map<std::string, int> label_ids;
  for (size_t l = 0; l < data.labels.size(); ++l) label_ids[data.labels[l]] = static_cast<int>(l);
  const int label_count = static_cast<int>(data.labels.size());
  const int root_label = label_ids.at("root");

  // Tags the parser trains on: from taggers that did not see the sentence.
  std::vector<std::vector<uint8_t>> own_tags(items.size());
  std::vector<uint32_t> tag_hashes;
  if (options.tagger) {
    data.tags.assign(tag_set.begin(), tag_set.end());
    std::map<std::string, int> tag_ids;
    for (size_t t = 0; t < data.tags.size(); ++t) {
      tag_ids[data.tags[t]] = static_cast<int>(t);
      tag_hashes.push_back(OwnTagHash(data.tags[t]));
    }
    // At least two folds, because with one the training side would be empty.
    const int folds = std::max(2, options.jackknife_folds);
    ParserInput input;
    size_t right = 0, total = 0;
    for (int fold = 0; fold < folds; ++fold) {
      // Items of one group land in the same fold, so a tagger never tags an item whose group it
      // was trained on. With 5 folds, groups 3 and 8 both go to fold 3.
      std::vector<int> in_fold, others;
      for (size_t k = 0; k < items.size(); ++k) {
        (items[k].group % folds == fold ? in_fold : others).push_back(static_cast<int>(k));
      }
      WeightTable table(TrainTagger(items, others, tag_ids, options.tagger_iterations,
                                    options.seed + 17 * fold, options));
      for (int k : in_fold) {
        if (!items[k].parser) continue;
        const TreebankSentence& s = *items[k].sentence;
        PrepareInput(s, options, &input);
        TagWords(table, static_cast<int>(data.tags.size()), input, &own_tags[k]);
        // Accuracy is counted only for items marked for the tagger; the others are tagged for the
        // parser but not compared with their upos.
        for (size_t i = 0; i < s.words.size() && items[k].tagger; ++i) {
          right += data.tags[own_tags[k][i]] == s.upos[i];
          ++total;
        }
      }
    }
    if (verbose) {
      std::fprintf(stderr, "jackknifed tagger: %.2f%% of %zu words\n", 100.0 * right / total, total);
    }
    // The tagger stored in the model learns from all the tagger items; the fold taggers serve only
    // to make own_tags.
    std::vector<int> all(items.size());
    for (size_t k = 0; k < items.size(); ++k) all[k] = static_cast<int>(k);
    data.tagger =
        TrainTagger(items, all, tag_ids, options.tagger_iterations, options.seed, options);
  }

  AveragedPerceptron perceptron;
  std::mt19937 rng(options.seed);
  std::vector<int> order(items.size());
  for (size_t k = 0; k < items.size(); ++k) order[k] = static_cast<int>(k);
  const int actions = ActionCount(label_count);
  std::vector<float> scores(actions);
  std::vector<int> costs;
  uint64_t features[kParserFeatureCount];
  ParserInput input;
  // With tagger_only no pass is run, and the untrained perceptron yields an empty parser table.
  for (int it = 0; it < (options.tagger_only ? 0 : options.iterations); ++it) {
    Shuffle(&order, rng);
    long steps = 0, mistakes = 0;
    for (int k : order) {
      const TreebankSentence& s = *items[k].sentence;
      const int n = static_cast<int>(s.words.size());
      if (n == 0 || !items[k].parser) continue;
      std::vector<int> heads(n), labels(n);
      for (int w = 0; w < n; ++w) {
        // The root becomes index n, after all the words, as TransitionCosts expects.
        heads[w] = s.heads[w] < 0 ? n : s.heads[w];
        labels[w] = label_ids.at(s.labels[w]);
        // Keeps the root label for words headed by the root and for no others: a word with another
        // head that is labelled root takes dep instead, or label 0 if there is no dep.
        if (s.heads[w] < 0) labels[w] = root_label;
        else if (labels[w] == root_label) labels[w] = label_ids.count("dep") ? label_ids.at("dep") : 0;
      }
      PrepareInput(s, options, &input);
      if (options.tagger) SetOwnTags(own_tags[k], tag_hashes, &input);
      ArcEagerState state(n);
      while (!state.Terminal()) {
        ExtractParserFeatures(input, state, features);
        std::fill(scores.begin(), scores.end(), 0.0f);
        perceptron.AddScores(features, kParserFeatureCount, scores.data());
        TransitionCosts(state, heads, labels, label_count, root_label, &costs);
        // Among valid actions, guess has the highest score and best the lowest cost, with ties in
        // cost settled by score. With costs 0, 0, 1 and scores 0.2, 0.5, 0.9, best is the second
        // action and guess the third, so the weights are updated.
        int guess = -1, best = -1;
        for (int a = 0; a < actions; ++a) {
          if (costs[a] == INT_MAX) continue;
          if (guess < 0 || scores[a] > scores[guess]) guess = a;
          if (best < 0 || costs[a] < costs[best] ||
              (costs[a] == costs[best] && scores[a] > scores[best])) {
            best = a;
          }
        }
        int next = best;
        if (costs[guess] > costs[best]) {
          perceptron.Update(features, kParserFeatureCount, best, 1.0f);
          perceptron.Update(features, kParserFeatureCount, guess, -1.0f);
          ++mistakes;
          // From pass explore_from on, some wrong guesses are followed, so that the parser also
          // learns from states its own errors lead to. TransitionCosts can still judge those
          // states.
          if (it >= options.explore_from && Uniform(rng) < options.explore_rate) next = guess;
        }
        perceptron.Tick();
        ++steps;
        state.Apply(next, label_count);
      }
    }
    if (verbose) {
      std::fprintf(stderr, "iteration %d: %.2f%% of %ld transitions wrong\n", it + 1,
                   100.0 * mistakes / std::max(1L, steps), steps);
    }
  }
  data.parser = perceptron.Averaged(options.min_weight);
  // Moved out last, as the parser loop reads own_tags on each pass. Items not marked for the
  // parser have empty lists, as do all items when the tagger is off.
  if (jackknifed != nullptr) *jackknifed = std::move(own_tags);
  return data;
}

}  // namespace quorl
