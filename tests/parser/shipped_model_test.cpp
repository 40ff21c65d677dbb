// The shipped model: it loads, keeps the treebanks' label subtypes, and
// parses known sentences as it did when it was trained (two the old rule
// parser got wrong, three of our own, its errors included: 走 as conj), so
// that a damaged model or features changed without a new template version
// show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/encoding.h"
#include "engine/lexical/segmenter.h"
#include "engine/network/lexical_network.h"
#include "engine/parser/parser_model.h"
#include "engine/parser/learned_parser.h"

namespace quorl {
namespace {

constexpr char kModel[] = QUORL_MODEL_DIR "/zh_parser.qpm";
constexpr char kSentences[] = QUORL_FIXTURE_DIR "/network/sentences.txt";

// The environment variable wins over the configured folder, but one set to an empty string counts
// as unset.
std::string DataFolder() {
  const char* folder = std::getenv("QUORL_DATA_DIR");
  return folder != nullptr && folder[0] != '\0' ? folder : QUORL_CONFIGURED_DATA_DIR;
}

// Holds the model, lexicon and network that the tests parse with. GoogleTest builds a new fixture
// for each test, so every test loads them afresh and shares no parser state with another.
class ShippedModel : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the bodies can dereference the three
  // pointers unchecked. The lexicon is judged by its pointer, the other two by their status.
  void SetUp() override {
    std::string error;
    ASSERT_EQ(ParserModel::Load(kModel, &model_, &error), Status::kOk) << error;
    Lexicon::Load(DataFolder(), &lexicon_, &error);
    ASSERT_NE(lexicon_, nullptr) << error;
    ASSERT_EQ(LexicalNetwork::Load(DataFolder() + "/" + kLexicalNetworkFolder, &network_, &error),
              Status::kOk)
        << error;
  }

  // "word->head:label ..." for the text as our segmenter cuts and tags it.
  std::string Parse(const std::string& text) {
    // The words are views into text, so text has to stay alive and unchanged until the string
    // below is built.
    std::vector<TaggedWord> words;
    for (const Token& token : lexicon_->Segment(text, Encoding::kUtf8)) {
      words.push_back({std::string_view(text).substr(token.begin, token.length), token.pos});
    }
    LearnedParser parser(*model_, network_.get());
    std::vector<Dependency> parse;
    parser.Parse(words, &parse);
    std::string out;
    for (size_t w = 0; w < parse.size(); ++w) {
      if (!out.empty()) out += ' ';
      // Heads are word indices from 0, with -1 for the root. A word without a label prints "-",
      // which keeps a missing label visible in the comparison instead of dereferencing it.
      out += std::string(words[w].text) + "->" + std::to_string(parse[w].head) + ":" +
             (parse[w].label ? Spelling(*parse[w].label) : "-");
    }
    return out;
  }

  // The parsers built in the tests get the model by reference and the network as a raw pointer;
  // ownership stays here, and both outlive those parsers.
  std::unique_ptr<ParserModel> model_;
  std::unique_ptr<Lexicon> lexicon_;
  std::unique_ptr<const LexicalNetwork> network_;
};

// Labels keep the subtypes the treebanks carry.
TEST_F(ShippedModel, KeepsTheTreebanksLabelSubtypes) {
  ASSERT_TRUE(model_->uses_network());
  std::string labels;
  for (int l = 0; l < model_->label_count(); ++l) labels += std::string(model_->label(l)) + " ";
  for (const char* label : {"nsubj:pass", "nmod:tmod", "mark:rel", "acl:relcl", "aux:pass",
                            "flat:name", "obl:patient", "root", "punct"}) {
    // The spaces on both sides make the search match a whole name, so a longer label that merely
    // contains the wanted one does not pass.
    EXPECT_NE(labels.find(std::string(" ") + label + " "), std::string::npos) << label;
  }
}

// Parses through the network, as GParser runs it.
TEST_F(ShippedModel, ParsesKnownSentences) {
  // Each expected string pins the segmentation as well as the tree, since the words are printed
  // too. In the first case 是->9:cop attaches word 3 to word 9, 单位, counting from 0 with
  // punctuation included.
  const struct {
    const char* name;
    const char* text;
    const char* expected;
  } kCases[] = {
      {"a copula is not the root (treebank sentence)", "大石桥乡，是下辖的一个乡镇级行政单位。",
       "大石桥->1:compound 乡->9:nsubj ，->1:punct 是->9:cop 下辖->9:acl:relcl 的->4:mark:rel "
       "一个->9:nummod 乡镇级->9:nmod 行政->9:nmod 单位->-1:root 。->9:punct"},
      {"the verb is the root, the noun its subject (treebank sentence)",
       "然而，这样的处理也衍生了一些问题。",
       "然而->6:advmod ，->0:punct 这样->4:nmod 的->2:case 处理->6:nsubj 也->6:mark 衍生->-1:root "
       "了->6:aux 一些->9:amod 问题->6:obj 。->6:punct"},
      {"a copula is not the root", "他的父亲是一位医生。",
       "他->2:nmod 的->0:case 父亲->5:nsubj 是->5:cop 一位->5:nummod 医生->-1:root 。->5:punct"},
      {"a passive", "这本书被他借走了。",
       "这->1:det 本书->4:nsubj:pass 被->3:case 他->4:obl:agent 借->-1:root 走->4:conj "
       "了->4:discourse:sp 。->4:punct"},
      {"a relative clause and a time", "昨天我们参观了新建的博物馆。",
       "昨天->2:nmod:tmod 我们->2:nsubj 参观->-1:root 了->2:aux 新建->6:acl:relcl 的->4:mark:rel "
       "博物馆->2:obj 。->2:punct"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.text);
    EXPECT_EQ(Parse(c.text), c.expected);
  }
}

// Sentences parsed together, as GParser parses a window of them, get the
// trees each gets alone: the network's real states, the real model.
TEST_F(ShippedModel, SentencesParsedTogetherParseAsAlone) {
  std::ifstream in(kSentences);
  ASSERT_TRUE(in) << kSentences;
  std::vector<std::string> texts;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) texts.push_back(line);
  }
  // More than 300 sentences means at least 8 windows of up to 40, so the parser is also reused
  // from one window to the next.
  ASSERT_GT(texts.size(), 300u);
  std::vector<std::vector<TaggedWord>> sentences;
  for (const std::string& text : texts) {
    sentences.emplace_back();
    for (const Token& token : lexicon_->Segment(text, Encoding::kUtf8)) {
      // These views point into texts, which is complete by now; adding to it later could move the
      // strings and leave the views dangling.
      sentences.back().push_back({std::string_view(text).substr(token.begin, token.length), token.pos});
    }
  }
  LearnedParser parser(*model_, network_.get());
  std::vector<Dependency> alone;
  std::vector<std::vector<Dependency>> together;
  size_t graph = 0;
  // Windows of 40 sentences, the last one shorter.
  for (size_t first = 0; first < sentences.size(); first += 40) {
    const size_t end = std::min(sentences.size(), first + 40);
    std::vector<std::u32string> chars;
    for (size_t s = first; s < end; ++s) {
      // This pass, with no network rows, is run for parser.chars(), the characters the network has
      // to read for the sentence. Its tree is not compared: alone is overwritten further down.
      parser.Parse(sentences[s], NetworkRows(), &alone);
      chars.push_back(parser.chars());
    }
    // The views refer to the strings in chars, so they are made once the window is complete and
    // chars no longer grows.
    const std::vector<std::u32string_view> views(chars.begin(), chars.end());
    NetworkOutput output;
    ASSERT_EQ(network_->Run(views, parser.network_request(), &output), Status::kOk);
    std::vector<NetworkRows> rows;
    std::vector<const std::vector<TaggedWord>*> batch;
    for (size_t k = 0; k < views.size(); ++k) {
      NetworkRows r;
      // The offsets mark where each sentence's rows begin in the joint output. With offsets 0, 5,
      // 12, sentence 1 has 12 - 5 = 7 rows; its labels start at 5 and its states at 5 *
      // kNetworkStateWidth. The pointers reach into output, which therefore has to outlive both
      // parses below.
      r.count = output.offsets[k + 1] - output.offsets[k];
      r.labels = output.labels.data() + output.offsets[k];
      r.states = output.states.data() + output.offsets[k] * kNetworkStateWidth;
      rows.push_back(r);
      batch.push_back(&sentences[first + k]);
    }
    // Entry k of batch, rows and together belongs to the same sentence, number first + k overall.
    parser.ParseMany(batch, rows, &together);
    ASSERT_EQ(together.size(), batch.size());
    for (size_t k = 0; k < batch.size(); ++k) {
      SCOPED_TRACE(texts[first + k]);
      // The single parse gets the very rows the joint one used, so a difference comes from parsing
      // together and not from running the network on another batch.
      parser.Parse(*batch[k], rows[k], &alone);
      graph += parser.used_graph() ? 1 : 0;
      ASSERT_EQ(together[k].size(), alone.size());
      for (size_t w = 0; w < alone.size(); ++w) {
        EXPECT_EQ(together[k][w].head, alone[w].head) << "word " << w;
        EXPECT_EQ(together[k][w].label, alone[w].label) << "word " << w;
      }
    }
  }
  // Every single parse has to take the graph path; otherwise the equal trees could be the work of
  // the transition parser and say nothing about the graph parser.
  EXPECT_EQ(graph, sentences.size());
}

}  // namespace
}  // namespace quorl
