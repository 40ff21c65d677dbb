// The arc-eager system and its oracle, the parser's trees on any input (by
// transitions and by the graph parser), and the aligned scoring of the measure.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/parser/arc_eager.h"
#include "engine/parser/parser_model.h"
#include "engine/parser/learned_parser.h"
#include "tools/train_parser/aligned_score.h"
#include "tools/train_parser/parser_trainer.h"

namespace quorl {
namespace {

// A sentence from "word/TAG/head/label ..." (heads from 0, -1 the root).
TreebankSentence Toy(const std::string& dump) {
  // Each item fills one entry in all of the parallel arrays. 看/VERB/-1/root gives the word 看, head
  // -1, label root and tag v. An item needs its four fields, because they are read by position
  // without a check.
  TreebankSentence s;
  std::istringstream in(dump);
  std::string item;
  while (in >> item) {
    std::vector<std::string> parts;
    std::istringstream fields(item);
    for (std::string part; std::getline(fields, part, '/');) parts.push_back(part);
    s.words.push_back(parts[0]);
    s.upos.push_back(parts[1]);
    // The tag is derived coarsely from the universal one: verbs get v, punctuation x and
    // everything else n, pronouns included.
    s.tags.push_back(parts[1] == "VERB" ? "v" : parts[1] == "PUNCT" ? "x" : "n");
    s.heads.push_back(std::stoi(parts[2]));
    s.labels.push_back(parts[3]);
    s.space_after.push_back(false);
  }
  return s;
}

// "" when heads form one tree over n words, else what broke.
std::string CheckTree(size_t n, const std::vector<Dependency>& parse) {
  // The size is checked first because everything below indexes parse up to n.
  if (parse.size() != n) return "one dependency per word expected";
  int roots = 0;
  for (size_t w = 0; w < n; ++w) {
    if (!parse[w].label) return "no label at " + std::to_string(w);
    // The root is told apart before the range check, which would otherwise reject -1 as a bad
    // head.
    if (parse[w].head == -1) ++roots;
    else if (parse[w].head < 0 || static_cast<size_t>(parse[w].head) >= n ||
             static_cast<size_t>(parse[w].head) == w) {
      return "bad head at " + std::to_string(w);
    }
  }
  // An empty sentence has no root to count; its empty parse is sound.
  if (n > 0 && roots != 1) return std::to_string(roots) + " roots";
  // Heads point to the root within n steps from every word; marking the
  // words known to reach it keeps this linear.
  std::vector<char> reaches(n, 0);
  // With heads 1, -1, 1 the walk from word 0 visits 0 and 1 and marks both; the walk from word 2
  // then stops at once on reaching 1. With heads 1, 0, -1 the walk from word 0 goes 0, 1, 0, 1,
  // and the fourth entry exceeds n = 3, which reports the cycle.
  std::vector<int> path;
  for (size_t start = 0; start < n; ++start) {
    path.clear();
    int w = static_cast<int>(start);
    while (w >= 0 && !reaches[w]) {
      path.push_back(w);
      if (path.size() > n) return "cycle through " + std::to_string(start);
      w = parse[w].head;
    }
    // Words are marked after the walk has ended, not during it: marking on the way would make a
    // cycle stop at its own words and pass as reaching the root.
    for (int on_path : path) reaches[on_path] = 1;
  }
  return "";
}

// Following the cheapest transitions from the start rebuilds a projective
// gold tree exactly, and none of them costs anything.
TEST(ArcEagerOracleTest, RebuildsProjectiveTrees) {
  const struct {
    const char* name;
    std::vector<int> heads;
  } kCases[] = {
      {"one word", {-1}},
      {"head-final chain", {1, 2, 3, -1}},
      {"head-first chain", {-1, 0, 1, 2}},
      {"root in the middle", {2, 2, -1, 4, 2, 2}},
      {"nested phrases", {3, 2, 3, -1, 5, 3, 7, 5}},
      {"everything on the last word", {4, 4, 4, 4, -1}},
  };
  // Words other than the root take label 0 or 1 by their position, so label 2 belongs to the root
  // alone and a mix-up with it shows.
  const int labels = 3, root_label = 2;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.heads.size());
    std::vector<int> heads(n), gold_labels(n);
    for (int w = 0; w < n; ++w) {
      // The arc-eager state numbers the root n, one past the last word, where the table writes -1.
      // For the head-final chain 1, 2, 3, -1 becomes 1, 2, 3, 4.
      heads[w] = c.heads[w] < 0 ? n : c.heads[w];
      gold_labels[w] = c.heads[w] < 0 ? root_label : w % 2;
    }
    ArcEagerState state(n);
    std::vector<int> costs;
    for (int steps = 0; !state.Terminal(); ++steps) {
      // The bound turns a state that never becomes terminal into a failure instead of an endless
      // loop.
      ASSERT_LE(steps, 2 * n + 1);
      // Costs depend on the current stack, buffer and arcs, so they are computed again before each
      // transition.
      TransitionCosts(state, heads, gold_labels, labels, root_label, &costs);
      int best = -1;
      for (int a = 0; a < ActionCount(labels); ++a) {
        // INT_MAX marks an action that is not allowed in this state. Among equal costs the lowest
        // action number wins, which keeps the path the same from run to run.
        if (costs[a] != INT_MAX && (best < 0 || costs[a] < costs[best])) best = a;
      }
      ASSERT_GE(best, 0);
      // A zero-cost action exists as long as the gold tree is still reachable, so a positive
      // minimum here means an earlier choice, or the cost itself, was wrong.
      EXPECT_EQ(costs[best], 0) << "step " << steps;
      state.Apply(best, labels);
    }
    for (int w = 0; w < n; ++w) {
      EXPECT_EQ(state.head(w), heads[w]) << w;
      EXPECT_EQ(state.label(w), gold_labels[w]) << w;
    }
  }
}

// Models trained on toy treebanks that push the parser to extremes (every
// word left, every word right, all on one word) still give one tree for
// random sentences of any length, including one of 100,000 words.
TEST(TransitionParserTest, TreesAreSoundForAnyInput) {
  const struct {
    const char* name;
    std::vector<std::string> trees;
  } kTreebanks[] = {
      {"head-final", {"我/PRON/1/nsubj 看/VERB/2/ccomp 书/NOUN/3/obj 。/PUNCT/-1/root"}},
      {"head-first", {"我/PRON/-1/root 看/VERB/0/obj 书/NOUN/1/obj 。/PUNCT/2/punct"}},
      {"flat",
       {"我/PRON/3/nsubj 看/VERB/3/dep 书/NOUN/3/obj 了/VERB/-1/root",
        "他/PRON/2/nsubj 来/VERB/2/dep 吗/VERB/-1/root"}},
      {"mixed",
       {"我/PRON/1/nsubj 看/VERB/-1/root 书/NOUN/1/obj 。/PUNCT/1/punct",
        "他/PRON/1/nsubj 说/VERB/-1/root 你/PRON/3/nsubj 来/VERB/1/ccomp ，/PUNCT/1/punct"}},
  };
  // Beside words seen in training, the pool has an empty word, a byte that is not valid UTF-8,
  // Latin letters and full-width digits; the tags likewise include an empty and an invented one.
  const std::vector<std::string> pool = {"我", "看", "书", "。", "他", "说", "你", "来", "，",
                                         "了", "吗", "的", "", "\xFF", "abc", "１２"};
  const std::vector<std::string> tags = {"v", "n", "x", "r", "", "zz", "uj", "eng"};
  for (const auto& treebank : kTreebanks) {
    SCOPED_TRACE(treebank.name);
    std::vector<TreebankSentence> sentences;
    for (const std::string& tree : treebank.trees) sentences.push_back(Toy(tree));
    std::vector<TrainingItem> items;
    // The items keep pointers into sentences, so that vector is filled completely before the first
    // address is taken.
    for (size_t s = 0; s < sentences.size(); ++s) items.push_back({&sentences[s], static_cast<int>(s)});
    TrainerOptions options;
    options.iterations = 3;
    options.jackknife_folds = 2;
    std::unique_ptr<ParserModel> model;
    std::string error;
    // The model goes through its byte form, so the test also covers writing and reading it back.
    ASSERT_EQ(ParserModel::FromBytes(ParserModel::Serialize(TrainParser(items, options, false)),
                                     "toy", &model, &error),
              Status::kOk)
        << error;
    LearnedParser parser(*model);
    // The generator is seeded anew for each treebank, so every model parses the same random
    // sentences.
    std::mt19937 random(11);
    std::vector<Dependency> parse;
    // The same parser and output vector serve all lengths, from the empty sentence up, so
    // leftovers of a previous parse would show as a wrong size or a broken tree.
    for (size_t length : {0u, 1u, 2u, 3u, 7u, 50u, 300u, 100000u}) {
      SCOPED_TRACE(length);
      std::vector<TaggedWord> words;
      for (size_t w = 0; w < length; ++w) {
        words.push_back({pool[random() % pool.size()], tags[random() % tags.size()]});
      }
      parser.Parse(words, &parse);
      EXPECT_EQ(CheckTree(length, parse), "");
    }
  }
}

std::string DataFolder() {
  const char* folder = std::getenv("QUORL_DATA_DIR");
  return folder != nullptr && folder[0] != '\0' ? folder : QUORL_CONFIGURED_DATA_DIR;
}

// A model with a scorer of arbitrary weights over the network's real
// states parses random sentences of any length into one tree: by the graph
// parser up to its limit, by transitions past it and past the network's.
TEST(LearnedParserTest, GraphTreesAreSoundForAnyInput) {
  std::unique_ptr<const LexicalNetwork> network;
  std::string error;
  const std::string network_dir = DataFolder() + "/" + kLexicalNetworkFolder;
  // An absent network folder skips the test, while a folder that is there but does not load fails
  // it.
  if (!std::filesystem::exists(network_dir)) GTEST_SKIP() << "no network at " << network_dir;
  ASSERT_EQ(LexicalNetwork::Load(network_dir, &network, &error), Status::kOk) << error;
  std::vector<TreebankSentence> sentences = {
      Toy("我/PRON/1/nsubj 看/VERB/-1/root 书/NOUN/1/obj 。/PUNCT/1/punct"),
      Toy("他/PRON/1/nsubj 说/VERB/-1/root 你/PRON/3/nsubj 来/VERB/1/ccomp ，/PUNCT/1/punct")};
  std::vector<TrainingItem> items;
  for (size_t s = 0; s < sentences.size(); ++s) items.push_back({&sentences[s], static_cast<int>(s)});
  TrainerOptions options;
  options.iterations = 2;
  options.jackknife_folds = 2;
  // TrainParser supplies the labels and the transition part; the scorer is then added by hand,
  // with its flags, shape and weights set below.
  ParserModelData data = TrainParser(items, options, false);
  data.uses_network = true;
  data.has_scorer = true;
  ArcScorerShape shape;
  shape.layers = kLastLayer | kSpanStates;
  shape.buckets = 64;
  shape.embedding = 16;
  shape.slots = {kSlotJieba, kSlotWord};
  shape.gru = 16;
  shape.hidden = 16;
  shape.arc = 16;
  shape.rel = 16;
  shape.labels = static_cast<uint32_t>(data.labels.size());
  shape.transition_bonus = 1.0f;
  // The array sizes follow from the shape, so it has to be complete, label count included, before
  // this call.
  data.scorer.Resize(shape);
  std::mt19937 fill(3);
  std::uniform_real_distribution<float> weight(-0.5f, 0.5f);
  // Nothing here is learnt: with weights drawn between -0.5 and 0.5 the scores favour no sensible
  // tree, so a sound result has to come from the way the parser decodes them.
  for (std::vector<float>* array : data.scorer.Arrays()) {
    for (float& v : *array) v = weight(fill);
  }
  // Label rows are LabelStride() wide, which may exceed the label count. With 5 labels and a
  // stride of 16, columns 5 to 15 belong to no label and are cleared of the random values just
  // written.
  for (size_t row = 0; row < 3 * size_t{shape.rel}; ++row) {
    for (size_t l = shape.labels; l < shape.LabelStride(); ++l) {
      data.scorer.w_label[row * shape.LabelStride() + l] = 0;
    }
  }
  for (size_t l = shape.labels; l < shape.LabelStride(); ++l) data.scorer.b_label[l] = 0;
  std::unique_ptr<ParserModel> model;
  ASSERT_EQ(ParserModel::FromBytes(ParserModel::Serialize(data), "graph", &model, &error),
            Status::kOk)
      << error;
  LearnedParser parser(*model, network.get());
  const std::vector<std::string> pool = {"我", "看", "书", "。", "他", "说", "你", "来", "，",
                                         "了", "吗", "的", "", "\xFF", "abc", "１２"};
  std::mt19937 random(11);
  std::vector<Dependency> parse;
  // 256 and 257 sit on either side of the graph parser's limit; the two largest lengths are far
  // past it.
  for (size_t length : {0u, 1u, 2u, 3u, 7u, 50u, 256u, 257u, 2000u, 100000u}) {
    SCOPED_TRACE(length);
    std::vector<TaggedWord> words;
    for (size_t w = 0; w < length; ++w) words.push_back({pool[random() % pool.size()], "n"});
    parser.Parse(words, &parse);
    EXPECT_EQ(CheckTree(length, parse), "");
    // This pins which path was taken: the graph parser for 1 to 256 words, transitions from 257
    // on, and no graph parse for an empty sentence.
    EXPECT_EQ(parser.used_graph(), length > 0 && length <= 256u);
  }
}

// Words match by span; a head is right when its span is the gold head's;
// labels count on their part before the colon.
TEST(AlignedScoreTest, CountsLikeTheSharedTask) {
  // In the merged case 了 is the one word with the same span on both sides, giving 1 match from 3
  // gold and 2 system words. Its head is 看 in gold but 看书 in the system's tree, so it scores
  // nothing. In the split case 书 has head 1 in gold and 2 in the system's tree, yet both are 看, so
  // it counts.
  const struct {
    const char* name;
    std::vector<std::string> gold_words;
    std::vector<int> gold_heads;
    std::vector<std::string> gold_labels;
    std::vector<std::string> system_words;
    std::vector<int> system_heads;
    std::vector<std::string> system_labels;
    const char* expected;  // "gold system words uas las"
  } kCases[] = {
      {"identical", {"我", "看", "书"}, {1, -1, 1}, {"nsubj", "root", "obj"},
       {"我", "看", "书"}, {1, -1, 1}, {"nsubj", "root", "obj"}, "3 3 3 3 3"},
      {"subtypes count as their universal label", {"书", "被", "看"}, {2, 2, -1},
       {"nsubj:pass", "aux:pass", "root"}, {"书", "被", "看"}, {2, 2, -1},
       {"nsubj", "aux", "root"}, "3 3 3 3 3"},
      {"a merged word matches nothing, and heads on it are wrong", {"看", "书", "了"},
       {-1, 0, 0}, {"root", "obj", "aux"}, {"看书", "了"}, {-1, 0}, {"root", "aux"},
       "3 2 1 0 0"},
      {"a head right by span though its index differs", {"我们", "看", "书"}, {1, -1, 1},
       {"nsubj", "root", "obj"}, {"我", "们", "看", "书"}, {1, 2, -1, 2},
       {"nmod", "nsubj", "root", "obj"}, "3 4 2 2 2"},
      {"wrong label, right head", {"我", "看"}, {1, -1}, {"nsubj", "root"}, {"我", "看"},
       {1, -1}, {"obj", "root"}, "2 2 2 2 1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AlignedCounts counts;
    // Gold goes first and the system's parse second; swapped, the first two figures would trade
    // places wherever the word counts differ.
    counts.Add(SpanWords(c.gold_words, c.gold_heads, c.gold_labels),
               SpanWords(c.system_words, c.system_heads, c.system_labels));
    std::ostringstream out;
    out << counts.gold << " " << counts.system << " " << counts.words << " " << counts.uas << " "
        << counts.las;
    EXPECT_EQ(out.str(), c.expected);
  }
}

}  // namespace
}  // namespace quorl
