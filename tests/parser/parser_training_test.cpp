// A small training run on the real treebank: the trainer must still learn
// (a figure on held-out sentences), and the same run must give the same
// model. Reads the treebank from the shared corpora folder, never a copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/lexical/segmenter.h"
#include "engine/parser/parser_model.h"
#include "engine/parser/transition_parser.h"
#include "tools/train_parser/aligned_score.h"
#include "tools/train_parser/parser_trainer.h"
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
  TransitionParser parser(*model);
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

}  // namespace
}  // namespace quorl
