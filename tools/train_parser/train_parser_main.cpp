// quorl_train_parser: trains the dependency parser's model from CoNLL-U
// treebanks (already in simplified characters).
//
//   quorl_train_parser --out MODEL [--data DIR] [--gsd FILE] [--gsd-weight N]
//       [--other FILE]... [--other-weight N] [--tagger-only FILE]...
//       [--fold K/N] [--fold-all] [--views gold|segmenter|both]
//       [--iterations N] [--seed S] [--no-tagger] [--gold-upos] [--network]
//       [--min-weight W] [--self-train FILE]... [--quiet]
//       [--scorer] [--scorer-layers last|first|both|last-span|both-span]
//       [--scorer-slots LIST] [--scorer-gru N] [--base-dropout P] [--scorer-hidden N] [--scorer-arc N] [--scorer-rel N] [--scorer-embedding N]
//       [--scorer-buckets N] [--scorer-epochs N] [--scorer-rate R] [--scorer-batch N]
//       [--input-dropout P] [--hidden-dropout P] [--scorer-average N] [--scorer-seed S]
//       [--tag-weight W] [--transitions-from MODEL] [--first-model MODEL] [--dev]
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
// model parses them (trained here like the final one, or given by
// --first-model), and the final model learns from its parses too.
// --scorer adds the graph parser's arc scorer (needs --network), trained on
// the parser's items with the tags the parser learnt from; its shape and
// training are set by the --scorer-* options (slots: a comma-separated list
// of jieba, net_first, net_last, own_tag, word, shape, first_char,
// last_char, prefix, suffix, net_bounds); --tag-weight adds the side task
// of predicting UPOS from the GRU's output. --transitions-from takes the
// transition weights of a model trained before with the same items and
// options, to try scorers without training them again. --dev prints, after each of the
// scorer's epochs, its gold-word attachment on the --gsd files' left-out
// fold (with --fold).
// The same arguments give the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_dir.h"
#include "engine/core/file_io.h"
#include "engine/lexical/segmenter.h"
#include "engine/parser/pos_tagger.h"
#include "engine/parser/learned_parser.h"
#include "tools/train_parser/parser_trainer.h"
#include "tools/train_parser/scorer_trainer.h"
#include "tools/train_parser/treebank.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quorl_train_parser --out MODEL [--data DIR] [--gsd FILE] [--gsd-weight N]\n"
               "    [--other FILE]... [--other-weight N] [--tagger-only FILE]...\n"
               "    [--fold K/N] [--fold-all] [--views gold|segmenter|both]\n"
               "    [--iterations N] [--seed S] [--no-tagger] [--gold-upos] [--network]\n"
               "    [--min-weight W] [--self-train FILE]... [--quiet]\n"
               "    [--scorer] [--scorer-layers last|first|both|last-span|both-span]\n"
               "    [--scorer-slots LIST] [--scorer-gru N] [--base-dropout P] [--scorer-hidden N] [--scorer-arc N] [--scorer-rel N] [--scorer-embedding N]\n"
               "    [--scorer-buckets N] [--scorer-epochs N] [--scorer-rate R] [--scorer-batch N]\n"
               "    [--input-dropout P] [--hidden-dropout P] [--scorer-average N]\n"
               "    [--scorer-seed S] [--tag-weight W] [--transitions-from MODEL]\n"
               "    [--first-model MODEL] [--dev]\n");
  return 2;
}

bool ParseSlots(const std::string& text, std::vector<uint8_t>* slots) {
  static const char* const kNames[quorl::kSlotKinds] = {
      "jieba", "net_first", "net_last", "own_tag", "word", "shape",
      "first_char", "last_char", "prefix", "suffix", "net_bounds"};
  slots->clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string name = text.substr(start, comma - start);
    if (!name.empty()) {
      int found = -1;
      for (int k = 0; k < quorl::kSlotKinds; ++k) {
        if (name == kNames[k]) found = k;
      }
      if (found < 0) return false;
      slots->push_back(static_cast<uint8_t>(found));
    }
    start = comma + 1;
  }
  return true;
}

// The label ids the trainers learn for a sentence: the root's is "root",
// and another word labelled root becomes "dep".
std::vector<int> LabelIds(const quorl::TreebankSentence& s, const std::vector<std::string>& labels) {
  std::vector<int> ids(s.words.size(), 0);
  auto id_of = [&](const std::string& name) {
    for (size_t l = 0; l < labels.size(); ++l) {
      if (labels[l] == name) return static_cast<int>(l);
    }
    return -1;
  };
  const int root = id_of("root"), dep = id_of("dep");
  for (size_t w = 0; w < ids.size(); ++w) {
    int id = s.heads[w] < 0 ? root : id_of(s.labels[w]);
    if (s.heads[w] >= 0 && (id == root || id < 0)) id = dep >= 0 ? dep : 0;
    ids[w] = id;
  }
  return ids;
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
  bool use_scorer = false, dev = false;
  std::string transitions_from, first_model;
  quorl::ScorerOptions scorer_options;
  scorer_options.shape.slots = {quorl::kSlotJieba, quorl::kSlotNetFirst, quorl::kSlotNetLast,
                                quorl::kSlotOwnTag, quorl::kSlotWord};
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
    else if (arg == "--scorer") use_scorer = true;
    else if (arg == "--dev") dev = true;
    else if (arg == "--scorer-layers") {
      const std::string layers = value();
      if (layers == "last") scorer_options.shape.layers = quorl::kLastLayer;
      else if (layers == "first") scorer_options.shape.layers = quorl::kFirstLayer;
      else if (layers == "both") scorer_options.shape.layers = quorl::kLastLayer | quorl::kFirstLayer;
      else if (layers == "last-span") scorer_options.shape.layers = quorl::kLastLayer | quorl::kSpanStates;
      else if (layers == "both-span") {
        scorer_options.shape.layers = quorl::kLastLayer | quorl::kFirstLayer | quorl::kSpanStates;
      } else {
        return Usage();
      }
    } else if (arg == "--scorer-slots") {
      if (!ParseSlots(value(), &scorer_options.shape.slots)) return Usage();
    } else if (arg == "--scorer-gru") {
      scorer_options.shape.gru = static_cast<uint32_t>(std::atoi(value().c_str()));
    } else if (arg == "--base-dropout") {
      scorer_options.base_dropout = static_cast<float>(std::atof(value().c_str()));
    } else if (arg == "--scorer-hidden") {
      scorer_options.shape.hidden = static_cast<uint32_t>(std::atoi(value().c_str()));
    } else if (arg == "--scorer-arc") {
      scorer_options.shape.arc = static_cast<uint32_t>(std::atoi(value().c_str()));
    } else if (arg == "--scorer-rel") {
      scorer_options.shape.rel = static_cast<uint32_t>(std::atoi(value().c_str()));
    } else if (arg == "--scorer-embedding") {
      scorer_options.shape.embedding = static_cast<uint32_t>(std::atoi(value().c_str()));
    } else if (arg == "--scorer-buckets") {
      scorer_options.shape.buckets = static_cast<uint32_t>(std::atoi(value().c_str()));
    } else if (arg == "--scorer-epochs") {
      scorer_options.epochs = std::atoi(value().c_str());
    } else if (arg == "--scorer-rate") {
      scorer_options.learning_rate = static_cast<float>(std::atof(value().c_str()));
    } else if (arg == "--scorer-batch") {
      scorer_options.batch_words = static_cast<size_t>(std::atoi(value().c_str()));
    } else if (arg == "--input-dropout") {
      scorer_options.input_dropout = static_cast<float>(std::atof(value().c_str()));
    } else if (arg == "--hidden-dropout") {
      scorer_options.hidden_dropout = static_cast<float>(std::atof(value().c_str()));
    } else if (arg == "--scorer-average") {
      scorer_options.average_epochs = std::atoi(value().c_str());
      scorer_options.average = scorer_options.average_epochs > 0;
    } else if (arg == "--first-model") {
      first_model = value();
    } else if (arg == "--transitions-from") {
      transitions_from = value();
    } else if (arg == "--tag-weight") {
      scorer_options.tag_weight = static_cast<float>(std::atof(value().c_str()));
    } else if (arg == "--scorer-seed") {
      scorer_options.seed = std::strtoull(value().c_str(), nullptr, 10);
    }
    else if (arg == "--fold") {
      if (!ParseFold(value(), &fold, &folds)) return Usage();
    } else {
      return Usage();
    }
  }
  if (out.empty() || (gsd_files.empty() && other_files.empty()) || options.iterations <= 0 ||
      (views != "gold" && views != "segmenter" && views != "both") ||
      (use_scorer && (!use_network || scorer_options.epochs <= 0 ||
                      scorer_options.batch_words == 0 || scorer_options.input_dropout < 0 ||
                      scorer_options.input_dropout >= 1 || scorer_options.hidden_dropout < 0 ||
                      scorer_options.hidden_dropout >= 1))) {
    return Usage();
  }
  if (use_scorer) {
    quorl::ArcScorerShape shape = scorer_options.shape;
    shape.labels = 1;
    if (!shape.Valid()) {
      std::fprintf(stderr, "quorl_train_parser: the scorer's widths must be multiples of 16\n");
      return 2;
    }
  }
  const uint32_t layers = use_scorer ? scorer_options.shape.layers : 0;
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
    if (!quorl::RunNetwork(*network, all, layers)) {
      std::fprintf(stderr, "quorl_train_parser: the lexical network failed\n");
      return 1;
    }
    network_labels = quorl::NetworkLabels(network->labels());
    options.network = &network_labels;
  }
  // The whole model from the items: the tagger and the transitions, then the
  // scorer over the tags the transitions learnt from.
  auto train_model = [&](quorl::ParserModelData* out) -> bool {
    std::vector<std::vector<uint8_t>> own_tags;
    options.tagger_only = !transitions_from.empty();
    quorl::ParserModelData& model = *out;
    model = quorl::TrainParser(items, options, verbose, &own_tags);
    if (!transitions_from.empty()) {
      // The transitions of a model trained before on the same items.
      std::unique_ptr<quorl::ParserModel> earlier;
      if (quorl::ParserModel::Load(transitions_from, &earlier, &error) != quorl::Status::kOk) {
        std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
        return false;
      }
      bool same = earlier->label_count() == static_cast<int>(model.labels.size()) &&
                  earlier->tag_count() == static_cast<int>(model.tags.size());
      for (int l = 0; same && l < earlier->label_count(); ++l) same = model.labels[l] == earlier->label(l);
      for (int t = 0; same && t < earlier->tag_count(); ++t) same = model.tags[t] == earlier->tag(t);
      if (!same) {
        std::fprintf(stderr, "quorl_train_parser: %s was trained on other labels or tags\n",
                     transitions_from.c_str());
        return false;
      }
      model.parser = earlier->parser().rows();
    }
    if (use_scorer) {
      // The held-out fold, tagged by the final tagger as at run time, to watch the scorer learn.
      std::vector<quorl::TreebankSentence> held_out;
      if (dev && fold >= 0) {
        for (const std::string& path : gsd_files) {
          std::vector<quorl::TreebankSentence> sentences;
          if (!quorl::ReadConllu(path, &sentences, &error)) {
            std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
            return false;
          }
          const long count = static_cast<long>(sentences.size());
          for (long k = 0; k < count; ++k) {
            if (k * folds / count == fold) held_out.push_back(std::move(sentences[k]));
          }
        }
        std::vector<quorl::TreebankSentence*> all;
        for (quorl::TreebankSentence& sentence : held_out) {
          quorl::ProjectTags(*lexicon, &sentence);
          all.push_back(&sentence);
        }
        if (!quorl::RunNetwork(*network, all, layers)) {
          std::fprintf(stderr, "quorl_train_parser: the lexical network failed\n");
          return false;
        }
      }
      std::vector<quorl::ScorerExample> examples;
      std::vector<size_t> train, dev_indices;
      std::vector<uint32_t> tag_hashes;
      for (const std::string& tag : model.tags) tag_hashes.push_back(quorl::OwnTagHash(tag));
      const quorl::WeightTable tagger(model.tagger);
      std::map<const quorl::TreebankSentence*, size_t> example_of;
      auto add_example = [&](const quorl::TreebankSentence& sentence,
                             const std::vector<uint8_t>* tags) {
        quorl::ScorerExample ex;
        quorl::PrepareInput(sentence, options, &ex.input);
        if (!model.tags.empty()) {
          std::vector<uint8_t> given;
          if (tags == nullptr) {
            quorl::TagWords(tagger, static_cast<int>(model.tags.size()), ex.input, &given);
            tags = &given;
          }
          quorl::SetOwnTags(*tags, tag_hashes, &ex.input);
        }
        ex.sentence = &sentence;
        ex.heads = sentence.heads;
        ex.labels = LabelIds(sentence, model.labels);
        for (const std::string& upos : sentence.upos) {
          const auto found = std::find(model.tags.begin(), model.tags.end(), upos);
          ex.tags.push_back(found == model.tags.end() ? -1 : static_cast<int>(found - model.tags.begin()));
        }
        examples.push_back(std::move(ex));
        return examples.size() - 1;
      };
      for (size_t k = 0; k < items.size(); ++k) {
        if (!items[k].parser || items[k].sentence->words.empty()) continue;
        auto found = example_of.find(items[k].sentence);
        if (found == example_of.end()) {
          found = example_of
                      .emplace(items[k].sentence,
                               add_example(*items[k].sentence, own_tags.empty() ? nullptr : &own_tags[k]))
                      .first;
        }
        train.push_back(found->second);
      }
      for (const quorl::TreebankSentence& sentence : held_out) {
        dev_indices.push_back(add_example(sentence, nullptr));
      }
      const int root_label = static_cast<int>(
          std::find(model.labels.begin(), model.labels.end(), "root") - model.labels.begin());
      if (verbose) {
        std::fprintf(stderr, "scorer: %zu sentences, %zu with repeats\n", example_of.size(), train.size());
      }
      scorer_options.tag_count = static_cast<int>(model.tags.size());
      quorl::TrainScorer(examples, train, scorer_options, static_cast<int>(model.labels.size()),
                         root_label, &model.scorer, [&](int epoch, double loss, const quorl::ArcScorer& scorer) {
                           if (dev_indices.empty()) {
                             if (verbose) std::fprintf(stderr, "scorer epoch %d: loss %.4f\n", epoch, loss);
                             return;
                           }
                           const quorl::AttachmentCounts c =
                               quorl::EvaluateScorer(scorer, examples, dev_indices, root_label);
                           std::fprintf(stderr, "scorer epoch %d: loss %.4f UAS %.2f LAS %.2f of %ld\n", epoch, loss,
                                        100.0 * c.heads / std::max(1L, c.words),
                                        100.0 * c.labelled / std::max(1L, c.words), c.words);
                         });
      model.has_scorer = true;
    }
    return true;
  };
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
    if (!first_model.empty()) {
      if (quorl::ParserModel::Load(first_model, &first, &error) != quorl::Status::kOk) {
        std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
        return 1;
      }
    } else {
      quorl::ParserModelData data;
      if (!train_model(&data)) return 1;
      if (quorl::ParserModel::FromBytes(quorl::ParserModel::Serialize(data), "first", &first,
                                        &error) != quorl::Status::kOk) {
        std::fprintf(stderr, "quorl_train_parser: %s\n", error.c_str());
        return 1;
      }
    }
    std::vector<quorl::TreebankSentence*> all;
    for (quorl::TreebankSentence& sentence : unparsed) {
      quorl::ProjectTags(*lexicon, &sentence);
      all.push_back(&sentence);
    }
    if (network && !quorl::RunNetwork(*network, all, layers)) {
      std::fprintf(stderr, "quorl_train_parser: the lexical network failed\n");
      return 1;
    }
    quorl::LearnedParser parser(*first, network.get());
    std::vector<quorl::TaggedWord> words;
    std::vector<quorl::Dependency> parse;
    for (quorl::TreebankSentence& sentence : unparsed) {
      words.clear();
      for (size_t w = 0; w < sentence.words.size(); ++w) {
        words.push_back({sentence.words[w], sentence.tags[w]});
      }
      quorl::NetworkRows rows;
      rows.labels = sentence.char_labels.empty() ? nullptr : sentence.char_labels.data();
      rows.states = sentence.char_states.empty() ? nullptr : sentence.char_states.data();
      rows.first_states =
          sentence.char_first_states.empty() ? nullptr : sentence.char_first_states.data();
      rows.count = sentence.char_labels.size();
      parser.Parse(words, rows, &parse);
      for (size_t w = 0; w < parse.size(); ++w) {
        sentence.heads[w] = parse[w].head;
        sentence.labels[w] = parse[w].label ? quorl::Spelling(*parse[w].label) : "";
      }
      items.push_back({&sentence, group++, true, false});
    }
    if (verbose) std::fprintf(stderr, "self-training on %zu parsed sentences\n", unparsed.size());
  }
  quorl::ParserModelData model;
  if (!train_model(&model)) return 1;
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
