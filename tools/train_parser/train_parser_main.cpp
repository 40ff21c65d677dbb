// quorl_train_parser: trains the dependency parser's model from CoNLL-U
// treebanks (already in simplified characters).
//
//   quorl_train_parser --out MODEL [--data DIR] [--gsd FILE] [--gsd-weight N]
//       [--other FILE]... [--other-weight N] [--tagger-only FILE]...
//       [--fold K/N] [--fold-all] [--views gold|segmenter|both]
//       [--iterations N] [--seed S] [--no-tagger] [--gold-upos] [--network]
//       [--min-weight W] [--self-train FILE]... [--quiet]
//
// --gsd files keep their conventions; --other files are harmonised with GSD's;
// --tagger-only files (harmonised) teach the tagger and not the parser.
// --fold K/N leaves out block K (from 0) of N equal blocks of each --gsd file,
// so that the model can be scored on it; with --fold-all, of every file.
// --views: the parser learns from the gold words, from our segmenter's words
// (the gold tree carried over), or both. --gold-upos gives the parser the
// gold UPOS tags instead of the segmenter's, to see how much the tags cost.
// --network adds the lexical network's labels (from the data folder's
// lac_small) to the features. --min-weight drops averaged weights smaller
// than W, for a smaller model. --self-train gives files of gold words
// without trees (Universal NER's columns, simplified characters): a first
// model parses them, and the final model learns from its parses too.
// The same arguments give the same bytes.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_dir.h"
#include "engine/core/file_io.h"
#include "engine/lexical/segmenter.h"
#include "engine/parser/transition_parser.h"
#include "tools/train_parser/parser_trainer.h"
#include "tools/train_parser/treebank.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quorl_train_parser --out MODEL [--data DIR] [--gsd FILE] [--gsd-weight N]\n"
               "    [--other FILE]... [--other-weight N] [--tagger-only FILE]...\n"
               "    [--fold K/N] [--fold-all] [--views gold|segmenter|both]\n"
               "    [--iterations N] [--seed S] [--no-tagger] [--gold-upos] [--network]\n"
               "    [--min-weight W] [--self-train FILE]... [--quiet]\n");
  return 2;
}

bool ParseFold(const std::string& text, int* k, int* n) {
  return std::sscanf(text.c_str(), "%d/%d", k, n) == 2 && *n > 1 && *k >= 0 && *k < *n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, data_dir = quorl::DataDir(), views = "both";
  std::vector<std::string> gsd_files, other_files, tagger_files, self_files;
  int gsd_weight = 3, other_weight = 1, fold = -1, folds = 0;
  bool verbose = true;
  bool gold_upos = false;
  bool use_network = false;
  bool fold_all = false;
  quorl::TrainerOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--out") out = value();
    else if (arg == "--data") data_dir = value();
    else if (arg == "--gsd") gsd_files.push_back(value());
    else if (arg == "--other") other_files.push_back(value());
    else if (arg == "--tagger-only") tagger_files.push_back(value());
    else if (arg == "--self-train") self_files.push_back(value());
    else if (arg == "--gsd-weight") gsd_weight = std::atoi(value().c_str());
    else if (arg == "--other-weight") other_weight = std::atoi(value().c_str());
    else if (arg == "--iterations") options.iterations = std::atoi(value().c_str());
    else if (arg == "--seed") options.seed = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
    else if (arg == "--views") views = value();
    else if (arg == "--no-tagger") options.tagger = false;
    else if (arg == "--quiet") verbose = false;
    else if (arg == "--gold-upos") gold_upos = true;
    else if (arg == "--network") use_network = true;
    else if (arg == "--fold-all") fold_all = true;
    else if (arg == "--min-weight") options.min_weight = std::atof(value().c_str());
    else if (arg == "--fold") {
      if (!ParseFold(value(), &fold, &folds)) return Usage();
    } else {
      return Usage();
    }
  }
  if (out.empty() || (gsd_files.empty() && other_files.empty()) || options.iterations <= 0 ||
      (views != "gold" && views != "segmenter" && views != "both")) {
    return Usage();
  }
  std::string error;
  std::unique_ptr<quorl::Lexicon> lexicon;
  quorl::Lexicon::Load(data_dir, &lexicon, &error);
  if (!lexicon) {
    std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
    return 1;
  }
  // Every sentence and its segmenter view live here for the whole run.
  std::vector<std::unique_ptr<quorl::TreebankSentence>> store;
  std::vector<quorl::TrainingItem> items;
  int group = 0;
  auto add = [&](const std::string& path, bool harmonise, int weight, bool cv,
                 bool parser) -> bool {
    std::vector<quorl::TreebankSentence> sentences;
    if (!quorl::ReadConllu(path, &sentences, &error)) return false;
    const int count = static_cast<int>(sentences.size());
    for (int s = 0; s < count; ++s) {
      if (cv && fold >= 0 && static_cast<long>(s) * folds / count == fold) continue;
      quorl::TreebankSentence& sentence = sentences[s];
      if (harmonise) quorl::HarmoniseWithGsd(&sentence);
      quorl::ProjectTags(*lexicon, &sentence);
      if (gold_upos) sentence.tags = sentence.upos;
      auto view = std::make_unique<quorl::TreebankSentence>();
      bool has_view = views != "gold" && quorl::SegmenterView(*lexicon, sentence, view.get());
      store.push_back(std::make_unique<quorl::TreebankSentence>(std::move(sentence)));
      for (int copy = 0; copy < weight; ++copy) {
        if (views != "segmenter") items.push_back({store.back().get(), group, parser});
        if (has_view) items.push_back({view.get(), group, parser});
      }
      if (has_view) store.push_back(std::move(view));
      ++group;
    }
    return true;
  };
  for (const std::string& path : gsd_files) {
    if (!add(path, false, gsd_weight, true, true)) {
      std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
      return 1;
    }
  }
  for (const std::string& path : other_files) {
    if (!add(path, true, other_weight, fold_all, true)) {
      std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
      return 1;
    }
  }
  for (const std::string& path : tagger_files) {
    if (!add(path, true, 1, fold_all, false)) {
      std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
      return 1;
    }
  }
  if (verbose) std::fprintf(stderr, "%zu training items from %d sentences\n", items.size(), group);
  std::unique_ptr<const quorl::LexicalNetwork> network;
  quorl::NetworkLabelInfo network_labels;
  if (use_network) {
    if (quorl::LexicalNetwork::Load(data_dir + "/" + quorl::kLexicalNetworkFolder, &network,
                                    &error) != quorl::Status::kOk) {
      std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
      return 1;
    }
    std::vector<quorl::TreebankSentence*> all;
    for (const auto& sentence : store) all.push_back(sentence.get());
    if (!quorl::LabelCharacters(*network, all)) {
      std::fprintf(stderr, "quorl_train_parser: the lexical network failed\n");
      return 1;
    }
    network_labels = quorl::NetworkLabels(network->labels());
    options.network = &network_labels;
  }
  // Self-training: the words-only sentences, parsed by a first model, join
  // the parser's training set (not the tagger's: their tags are guesses).
  std::vector<quorl::TreebankSentence> unparsed;
  for (const std::string& path : self_files) {
    if (!quorl::ReadWordsOnly(path, &unparsed, &error)) {
      std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
      return 1;
    }
  }
  if (!unparsed.empty()) {
    std::unique_ptr<quorl::ParserModel> first;
    if (quorl::ParserModel::FromBytes(
            quorl::ParserModel::Serialize(quorl::TrainParser(items, options, verbose)), "first",
            &first, &error) != quorl::Status::kOk) {
      std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
      return 1;
    }
    std::vector<quorl::TreebankSentence*> all;
    for (quorl::TreebankSentence& sentence : unparsed) {
      quorl::ProjectTags(*lexicon, &sentence);
      all.push_back(&sentence);
    }
    if (network && !quorl::LabelCharacters(*network, all)) {
      std::fprintf(stderr, "quorl_train_parser: the lexical network failed\n");
      return 1;
    }
    quorl::TransitionParser parser(*first, network.get());
    std::vector<quorl::TaggedWord> words;
    std::vector<quorl::Dependency> parse;
    for (quorl::TreebankSentence& sentence : unparsed) {
      words.clear();
      for (size_t w = 0; w < sentence.words.size(); ++w) {
        words.push_back({sentence.words[w], sentence.tags[w]});
      }
      parser.Parse(words, sentence.char_labels.empty() ? nullptr : sentence.char_labels.data(),
                   sentence.char_labels.size(), &parse);
      for (size_t w = 0; w < parse.size(); ++w) {
        sentence.heads[w] = parse[w].head;
        sentence.labels[w] = parse[w].label ? quorl::Spelling(*parse[w].label) : "";
      }
      items.push_back({&sentence, group++, true, false});
    }
    if (verbose) std::fprintf(stderr, "self-training on %zu parsed sentences\n", unparsed.size());
  }
  const quorl::ParserModelData model = quorl::TrainParser(items, options, verbose);
  const std::string bytes = quorl::ParserModel::Serialize(model);
  if (quorl::WriteFileAtomically(out.c_str(), [&](std::FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
      }) != quorl::Status::kOk) {
    std::fprintf(stderr, "quorl_train_parser: cannot write %s\n", out.c_str());
    return 1;
  }
  if (verbose) {
    std::fprintf(stderr, "wrote %s: %zu bytes, %zu parser features, %zu tagger features\n",
                 out.c_str(), bytes.size(), model.parser.keys.size(), model.tagger.keys.size());
  }
  return 0;
}
