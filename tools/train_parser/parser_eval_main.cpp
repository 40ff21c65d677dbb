// quorl_parser_eval: scores a parser model on a CoNLL-U file, on the gold
// words (tagged as the segmenter would tag them) and end to end (the
// segmenter's words), as aligned F1 of words, UAS and LAS.
//
//   quorl_parser_eval --model MODEL --conllu FILE [--data DIR] [--fold K/N] [--errors] [--gold-upos]
//       [--transition-bonus B]
//
// --fold K/N scores only block K (from 0) of N equal blocks of the file.
// --errors prints each gold-word head error as "word tag gold-head system-head".
// --transition-bonus replaces the model's weight of the transition parser's
// arcs in the graph parser's decoding.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_dir.h"
#include "engine/core/encoding.h"
#include "engine/lexical/segmenter.h"
#include "engine/parser/parser_model.h"
#include "engine/parser/learned_parser.h"
#include "tools/train_parser/aligned_score.h"
#include "tools/train_parser/treebank.h"

namespace {

// Returns the exit code, so that main can write return Usage(). Wrong arguments give 2, while
// files that fail to load give 1.
int Usage() {
  std::fprintf(stderr,
               "usage: quorl_parser_eval --model MODEL --conllu FILE [--data DIR] [--fold K/N] "
               "[--errors] [--gold-upos] [--transition-bonus B]\n");
  return 2;
}

// One line of figures, and one of counts for pooling folds ("counts MODE
// gold system words uas las").
void Print(const char* mode, const quorl::AlignedCounts& c) {
  std::printf("%-10s words %6.2f  UAS %6.2f  LAS %6.2f  (gold %ld, system %ld)\n", mode,
              c.F1(c.words), c.F1(c.uas), c.F1(c.las), c.gold, c.system);
  // Raw counts can be summed over folds before F1 is taken; averaging the percentages would weight
  // small and large folds alike.
  std::printf("counts %s %ld %ld %ld %ld %ld\n", mode, c.gold, c.system, c.words, c.uas, c.las);
}

}  // namespace

int main(int argc, char** argv) {
  std::string model_path, conllu, data_dir = quorl::DataDir();
  // A fold of -1 means that the whole file is scored.
  int fold = -1, folds = 0;
  bool errors = false;
  bool gold_upos = false;
  // A negative bonus stands for not given and leaves the model's own weight in place; an explicit
  // 0 does replace it.
  float bonus = -1.0f;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument and moves i past it. At the end of the list it gives an empty
    // string, so a trailing --model or --conllu is caught by the empty check after the loop.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--model") model_path = value();
    else if (arg == "--conllu") conllu = value();
    else if (arg == "--data") data_dir = value();
    else if (arg == "--errors") errors = true;
    else if (arg == "--gold-upos") gold_upos = true;
    else if (arg == "--transition-bonus") bonus = static_cast<float>(std::atof(value().c_str()));
    else if (arg == "--fold") {
      // K must lie in 0..N-1 and N must be at least 2; a value that does not read as two numbers
      // is refused as well.
      if (std::sscanf(value().c_str(), "%d/%d", &fold, &folds) != 2 || folds < 2 || fold < 0 ||
          fold >= folds) {
        return Usage();
      }
    } else {
      return Usage();
    }
  }
  if (model_path.empty() || conllu.empty()) return Usage();
  std::string error;
  std::unique_ptr<quorl::ParserModel> model;
  if (quorl::ParserModel::Load(model_path, &model, &error) != quorl::Status::kOk) {
    std::fprintf(stderr, "quorl_parser_eval: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<quorl::Lexicon> lexicon;
  quorl::Lexicon::Load(data_dir, &lexicon, &error);
  std::vector<quorl::TreebankSentence> sentences;
  // The lexicon pointer is tested in place of the status of Load, and the test comes first so that
  // error still holds the lexicon's message when it is printed.
  if (!lexicon || !quorl::ReadConllu(conllu, &sentences, &error)) {
    std::fprintf(stderr, "quorl_parser_eval: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<const quorl::LexicalNetwork> network;
  // A model that does not use the network is scored without loading one, and the parser then gets
  // a null pointer.
  if (model->uses_network() &&
      quorl::LexicalNetwork::Load(data_dir + "/" + quorl::kLexicalNetworkFolder, &network,
                                  &error) != quorl::Status::kOk) {
    std::fprintf(stderr, "quorl_parser_eval: %s\n", error.c_str());
    return 1;
  }
  quorl::LearnedParser parser(*model, network.get());
  if (bonus >= 0.0f) parser.set_transition_bonus(bonus);
  quorl::AlignedCounts gold_words, end_to_end;
  long tagged = 0, tagged_right = 0;
  std::map<std::string, long> confusions;
  std::vector<quorl::Dependency> parse;
  const long count = static_cast<long>(sentences.size());
  for (long s = 0; s < count; ++s) {
    // Integer division cuts the file into contiguous blocks whose sizes differ by at most one.
    // With 10 sentences and 3 folds, sentences 0-3 fall in block 0, 4-6 in block 1 and 7-9 in
    // block 2.
    if (fold >= 0 && s * folds / count != fold) continue;
    quorl::TreebankSentence& sentence = sentences[s];
    quorl::ProjectTags(*lexicon, &sentence);
    // Comes after ProjectTags, so that the gold tags replace the projected ones.
    if (gold_upos) sentence.tags = sentence.upos;
    const std::vector<quorl::SpanWord> gold =
        quorl::SpanWords(sentence.words, sentence.heads, sentence.labels);

    std::vector<quorl::TaggedWord> words;
    for (size_t w = 0; w < sentence.words.size(); ++w) {
      words.push_back({sentence.words[w], sentence.tags[w]});
    }
    parser.Parse(words, &parse);
    std::vector<int> heads;
    std::vector<std::string> labels;
    for (const quorl::Dependency& d : parse) {
      heads.push_back(d.head);
      labels.push_back(d.label ? quorl::Spelling(*d.label) : "");
    }
    // The parse is over the gold words themselves, so its heads and labels pair with
    // sentence.words index by index.
    gold_words.Add(gold, quorl::SpanWords(sentence.words, heads, labels));
    // Compared here, while the last parse is still the one over the gold words; the parse further
    // down runs on the segmenter's words, whose indices do not match upos. If there are no own
    // tags, tagged stays 0 and the tagger line is left out.
    for (size_t w = 0; w < parser.own_tags().size(); ++w) {
      const std::string& tag = model->tag(parser.own_tags()[w]);
      ++tagged;
      if (tag == sentence.upos[w]) ++tagged_right;
      else ++confusions[sentence.upos[w] + ">" + tag];
    }
    if (errors) {
      for (size_t w = 0; w < words.size(); ++w) {
        // Only head errors are listed; a right head with a wrong label is passed over. The indices
        // can be compared directly because both sides use the gold words.
        if (heads[w] == sentence.heads[w]) continue;
        auto name = [&](int h) { return h < 0 ? std::string("ROOT") : sentence.words[h]; };
        std::printf("err %s %s %s/%s %s/%s\n", sentence.words[w].c_str(), sentence.upos[w].c_str(),
                    name(sentence.heads[w]).c_str(), sentence.labels[w].c_str(),
                    name(heads[w]).c_str(), labels[w].c_str());
      }
    }

    std::vector<size_t> begins;
    const std::string text = quorl::SentenceText(sentence, &begins);
    const std::vector<quorl::Token> tokens = lexicon->Segment(text, quorl::Encoding::kUtf8);
    std::vector<std::string> texts;
    words.clear();
    // All the texts are stored before any view of them is taken. Filling both vectors in one loop
    // would let texts grow and move its strings, leaving earlier views in words dangling.
    for (const quorl::Token& token : tokens) texts.push_back(text.substr(token.begin, token.length));
    for (size_t t = 0; t < tokens.size(); ++t) words.push_back({texts[t], tokens[t].pos});
    parser.Parse(words, &parse);
    heads.clear();
    labels.clear();
    for (const quorl::Dependency& d : parse) {
      heads.push_back(d.head);
      labels.push_back(d.label ? quorl::Spelling(*d.label) : "");
    }
    // The segmenter may cut the text into other words than the gold ones, even a different number,
    // so the two sides are matched by their spans and not by index.
    end_to_end.Add(gold, quorl::SpanWords(texts, heads, labels));
  }
  if (tagged > 0) {
    std::printf("tagger     UPOS %6.2f of %ld gold words\n", 100.0 * tagged_right / tagged, tagged);
  }
  if (errors) {
    // The map is ordered by its gold>system key, so the lines come out in the same order on each
    // run, not sorted by count.
    for (const auto& [pair, count] : confusions) std::printf("tagerr %s %ld\n", pair.c_str(), count);
  }
  Print("gold-words", gold_words);
  Print("end-to-end", end_to_end);
  return 0;
}
