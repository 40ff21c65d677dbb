// Small training runs on the real treebank: the trainers, of the transition
// parser and of the graph parser's scorer, must still learn (a figure on
// held-out sentences), and the same run must give the same model. Reads the treebank from the shared corpora folder, never a copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/lexical/segmenter.h"
#include "engine/parser/parser_model.h"
#include "engine/parser/learned_parser.h"
#include "tools/train_parser/aligned_score.h"
#include "tools/train_parser/parser_trainer.h"
#include "tools/train_parser/scorer_trainer.h"
#include "tools/train_parser/treebank.h"

namespace quorl {
namespace {

constexpr char kTreebank[] = QUORL_CORPORA_DIR "/zh_gsdsimp-ud-dev.conllu";

std::string DataFolder() {
  const char* folder = std::getenv("QUORL_DATA_DIR");
  return folder != nullptr && folder[0] != '\0' ? folder : QUORL_CONFIGURED_DATA_DIR;
}

// Trained on 300 sentences for a few rounds, the parser attaches well over
// half of 100 unseen sentences' words on gold words, and its tagger tags
// most of them right; two runs give the same bytes.
TEST(ParserTrainingTest, LearnsFromAFewHundredSentences) {
  if (!std::filesystem::exists(kTreebank)) {
    GTEST_SKIP() << "no treebank at " << kTreebank << " (the shared corpora folder is absent)";
  }
  std::string error;
  std::unique_ptr<Lexicon> lexicon;
  Lexicon::Load(DataFolder(), &lexicon, &error);
  ASSERT_NE(lexicon, nullptr) << error;
  std::vector<TreebankSentence> sentences;
  ASSERT_TRUE(ReadConllu(kTreebank, &sentences, &error)) << error;
  ASSERT_GE(sentences.size(), 400u);
  for (TreebankSentence& s : sentences) ProjectTags(*lexicon, &s);

  std::vector<TrainingItem> items;
  for (int s = 0; s < 300; ++s) items.push_back({&sentences[s], s});
  TrainerOptions options;
  options.iterations = 4;
  options.tagger_iterations = 4;
  options.jackknife_folds = 3;
  const std::string bytes = ParserModel::Serialize(TrainParser(items, options, false));
  EXPECT_EQ(ParserModel::Serialize(TrainParser(items, options, false)), bytes);

  std::unique_ptr<ParserModel> model;
  ASSERT_EQ(ParserModel::FromBytes(bytes, "trained", &model, &error), Status::kOk) << error;
  LearnedParser parser(*model);
  AlignedCounts counts;
  long tagged = 0, tagged_right = 0;
  std::vector<Dependency> parse;
  for (size_t s = 300; s < 400; ++s) {
    const TreebankSentence& sentence = sentences[s];
    std::vector<TaggedWord> words;
    for (size_t w = 0; w < sentence.words.size(); ++w) {
      words.push_back({sentence.words[w], sentence.tags[w]});
    }
    parser.Parse(words, &parse);
    std::vector<int> heads;
    std::vector<std::string> labels;
    for (const Dependency& d : parse) {
      heads.push_back(d.head);
      labels.push_back(d.label ? Spelling(*d.label) : "");
    }
    counts.Add(SpanWords(sentence.words, sentence.heads, sentence.labels),
               SpanWords(sentence.words, heads, labels));
    for (size_t w = 0; w < parser.own_tags().size(); ++w) {
      ++tagged;
      tagged_right += model->tag(parser.own_tags()[w]) == sentence.upos[w];
    }
  }
  // A parser that learnt nothing attaches about a fifth (each word to its
  // neighbour); this small run reaches about 55.
  EXPECT_GT(counts.F1(counts.uas), 45.0);
  EXPECT_GT(counts.F1(counts.las), 35.0);
  EXPECT_GT(100.0 * tagged_right / tagged, 75.0);
}

// The graph parser's scorer, trained briefly on the same 300 sentences over
// the network's states, attaches most words of the 100 unseen ones through
// LearnedParser as GParser runs it; two runs give the same bytes.
TEST(ParserTrainingTest, TheScorerLearnsFromAFewHundredSentences) {
  const std::string network_dir = DataFolder() + "/" + kLexicalNetworkFolder;
  if (!std::filesystem::exists(kTreebank) || !std::filesystem::exists(network_dir)) {
    GTEST_SKIP() << "no treebank at " << kTreebank << " or no network at " << network_dir;
  }
  std::string error;
  std::unique_ptr<Lexicon> lexicon;
  Lexicon::Load(DataFolder(), &lexicon, &error);
  ASSERT_NE(lexicon, nullptr) << error;
  std::unique_ptr<const LexicalNetwork> network;
  ASSERT_EQ(LexicalNetwork::Load(network_dir, &network, &error), Status::kOk) << error;
  std::vector<TreebankSentence> sentences;
  ASSERT_TRUE(ReadConllu(kTreebank, &sentences, &error)) << error;
  ASSERT_GE(sentences.size(), 400u);
  sentences.resize(400);
  std::vector<TreebankSentence*> all;
  for (TreebankSentence& s : sentences) {
    ProjectTags(*lexicon, &s);
    all.push_back(&s);
  }
  ASSERT_TRUE(RunNetwork(*network, all, kLastLayer));

  const NetworkLabelInfo labels = NetworkLabels(network->labels());
  TrainerOptions options;
  options.iterations = 1;
  options.tagger_iterations = 2;
  options.jackknife_folds = 2;
  options.network = &labels;
  std::vector<TrainingItem> items;
  for (int s = 0; s < 300; ++s) items.push_back({&sentences[s], s});
  std::vector<std::vector<uint8_t>> own_tags;
  ParserModelData data = TrainParser(items, options, false, &own_tags);
  std::vector<ScorerExample> examples(300);
  std::vector<size_t> train;
  std::vector<uint32_t> tag_hashes;
  for (const std::string& tag : data.tags) tag_hashes.push_back(OwnTagHash(tag));
  for (size_t s = 0; s < 300; ++s) {
    ScorerExample& ex = examples[s];
    PrepareInput(sentences[s], options, &ex.input);
    SetOwnTags(own_tags[s], tag_hashes, &ex.input);
    ex.sentence = &sentences[s];
    ex.heads = sentences[s].heads;
    for (size_t w = 0; w < ex.heads.size(); ++w) {
      const std::string& label = ex.heads[w] < 0 ? "root" : sentences[s].labels[w];
      ex.labels.push_back(static_cast<int>(
          std::find(data.labels.begin(), data.labels.end(), label) - data.labels.begin()));
    }
    train.push_back(s);
  }
  const int root_label = static_cast<int>(
      std::find(data.labels.begin(), data.labels.end(), "root") - data.labels.begin());
  ScorerOptions scorer_options;
  scorer_options.shape.layers = kLastLayer | kSpanStates;
  scorer_options.shape.slots = {kSlotJieba, kSlotOwnTag};
  scorer_options.shape.buckets = 1024;
  scorer_options.shape.embedding = 16;
  scorer_options.shape.gru = 32;
  scorer_options.shape.hidden = 0;
  scorer_options.shape.arc = 64;
  scorer_options.shape.rel = 32;
  scorer_options.epochs = 8;
  scorer_options.average_epochs = 1;
  data.has_scorer = true;
  TrainScorer(examples, train, scorer_options, static_cast<int>(data.labels.size()), root_label,
              &data.scorer, nullptr);
  const std::string bytes = ParserModel::Serialize(data);
  // The same run twice, on a few sentences to keep it short.
  const std::vector<size_t> few(train.begin(), train.begin() + 40);
  ArcScorer once, twice;
  TrainScorer(examples, few, scorer_options, static_cast<int>(data.labels.size()), root_label,
              &once, nullptr);
  TrainScorer(examples, few, scorer_options, static_cast<int>(data.labels.size()), root_label,
              &twice, nullptr);
  EXPECT_EQ(SerializeArcScorer(once), SerializeArcScorer(twice));

  std::unique_ptr<ParserModel> model;
  ASSERT_EQ(ParserModel::FromBytes(bytes, "trained", &model, &error), Status::kOk) << error;
  LearnedParser parser(*model, network.get());
  AlignedCounts counts;
  std::vector<Dependency> parse;
  long graph = 0;
  for (size_t s = 300; s < 400; ++s) {
    const TreebankSentence& sentence = sentences[s];
    std::vector<TaggedWord> words;
    for (size_t w = 0; w < sentence.words.size(); ++w) {
      words.push_back({sentence.words[w], sentence.tags[w]});
    }
    parser.Parse(words, &parse);
    graph += parser.used_graph();
    std::vector<int> heads;
    std::vector<std::string> parsed_labels;
    for (const Dependency& d : parse) {
      heads.push_back(d.head);
      parsed_labels.push_back(d.label ? Spelling(*d.label) : "");
    }
    counts.Add(SpanWords(sentence.words, sentence.heads, sentence.labels),
               SpanWords(sentence.words, heads, parsed_labels));
  }
  EXPECT_EQ(graph, 100);
  // This small run reaches about 53 and 42.
  EXPECT_GT(counts.F1(counts.uas), 45.0);
  EXPECT_GT(counts.F1(counts.las), 35.0);
}

}  // namespace
}  // namespace quorl
