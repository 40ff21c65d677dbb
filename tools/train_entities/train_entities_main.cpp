// train_entities: trains the entity layer on gold annotations, or measures
// options by cross-validation in contiguous blocks.
//
//   train_entities --train FILE --out MODEL [options]
//   train_entities --train FILE --cv K [options]
//
// FILE is a Universal NER IOB2 file (or CoNLL-U with ner=) in simplified
// characters. Options: --epochs N, --lr X, --sparse-lr X, --buckets B,
// --batch N, --seed S, --no-sparse, --no-gru, --average, --dropout P,
// --templates N (the first N feature templates), --threads T (models at once
// in --cv), --feature-dropout P (of the memorising templates, or those of
// --dropped-templates LIST), --swap-copies N and --swap-prob P (entity-swap
// copies of the training sentences), --ensemble K (K members from K seeds,
// their scores averaged; trained side by side), --unlabeled FILE (self-training on its lines,
// those read with at least --confidence X), --network-emission (the
// emission starts from the network's own), --masked (trained on the paths
// along the segmenter's word edges that decoding takes), --outside-bias X (lowers the O score by X in the
// model written; with --cv a list, "0,0.5,1", each measured on each type).
// The lexical network and the segmenter's data come from $QUORL_DATA_DIR or
// the configured data folder.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/data_dir.h"
#include "engine/core/file_io.h"
#include "engine/lexical/segmenter.h"
#include "tools/train_entities/entity_trainer.h"

namespace {

using namespace quorl;
using namespace quorl::entities;

// "0,0.5,1" as numbers; empty on a malformed list.
std::vector<float> ParseList(const char* text) {
  std::vector<float> out;
  const char* p = text;
  while (*p != '\0') {
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    if (end == p) return {};
    out.push_back(v);
    p = *end == ',' ? end + 1 : end;
    if (*end != ',' && *end != '\0') return {};
  }
  return out;
}

// The layer with its O score lowered by bias everywhere: a shift towards
// finding entities, traded against precision.
quorl::entities::EntityModel Biased(const quorl::entities::EntityModel& model, float bias) {
  quorl::entities::EntityModel out = model;
  out.emis_b[quorl::entities::kOutside] -= bias;
  return out;
}

int Usage() {
  std::fprintf(stderr,
               "usage: train_entities --train FILE (--out MODEL | --cv K) [--epochs N] [--lr X]\n"
               "       [--sparse-lr X] [--buckets B] [--batch N] [--seed S] [--no-sparse] [--no-gru]\n"
               "       [--average] [--dropout P] [--templates N] [--threads T] [--outside-bias X[,X...]]\n"
               "       [--feature-dropout P] [--dropped-templates LIST] [--swap-copies N] [--swap-prob P]\n"
               "       [--ensemble K] [--unlabeled FILE [--confidence X]] [--network-emission]\n"
               "       [--masked]\n");
  return 2;
}

void PrintScore(const char* what, const Score& s, const Score& unseen) {
  std::printf("%-24s F1 %.4f P %.4f R %.4f | PER %.4f LOC %.4f ORG %.4f | unseen F1 %.4f P %.4f R %.4f "
              "(%zu gold)\n",
              what, s.F1(kTypes), s.Precision(kTypes), s.Recall(kTypes), s.F1(0), s.F1(1), s.F1(2),
              unseen.F1(kTypes), unseen.Precision(kTypes), unseen.Recall(kTypes), unseen.gold[kTypes]);
  std::fflush(stdout);
}

// The layer with the entity tags of one type (kTypes: of every type) raised
// by bias: a shift towards finding entities, traded against precision.
quorl::entities::EntityModel Raised(const quorl::entities::EntityModel& model, size_t type, float bias) {
  quorl::entities::EntityModel out = model;
  for (size_t t = 0; t < quorl::entities::kTypes; ++t) {
    if (type != t && type != quorl::entities::kTypes) continue;
    for (int part = 0; part < 4; ++part) {
      out.emis_b[quorl::entities::TagOf(t, static_cast<quorl::entities::Part>(part))] += bias;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string train_path, out_path;
  int folds = 0;
  unsigned threads = 4;
  TrainOptions options;
  std::vector<float> outside_biases = {0.0f};
  int swap_copies = 0, ensemble = 1;
  double swap_prob = 0.5, confidence = 0.5;
  std::string unlabeled_path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--train" && (v = value())) train_path = v;
    else if (arg == "--out" && (v = value())) out_path = v;
    else if (arg == "--cv" && (v = value())) folds = std::atoi(v);
    else if (arg == "--epochs" && (v = value())) options.epochs = std::atoi(v);
    else if (arg == "--lr" && (v = value())) options.learning_rate = std::strtof(v, nullptr);
    else if (arg == "--sparse-lr" && (v = value())) options.sparse_learning_rate = std::strtof(v, nullptr);
    else if (arg == "--buckets" && (v = value())) options.buckets = static_cast<uint32_t>(std::atol(v));
    else if (arg == "--batch" && (v = value())) options.batch = static_cast<size_t>(std::atol(v));
    else if (arg == "--seed" && (v = value())) options.seed = std::strtoull(v, nullptr, 10);
    else if (arg == "--threads" && (v = value())) threads = static_cast<unsigned>(std::atoi(v));
    else if (arg == "--no-sparse") options.sparse = false;
    else if (arg == "--no-gru") options.tune_gru = false;
    else if (arg == "--average") options.average = true;
    else if (arg == "--templates" && (v = value())) options.templates = static_cast<uint32_t>(std::atol(v));
    else if (arg == "--outside-bias" && (v = value())) outside_biases = ParseList(v);
    else if (arg == "--dropout" && (v = value())) options.dropout = std::strtof(v, nullptr);
    else if (arg == "--feature-dropout" && (v = value())) options.feature_dropout = std::strtof(v, nullptr);
    else if (arg == "--dropped-templates" && (v = value())) {
      options.dropped_templates = 0;
      for (float t : ParseList(v)) options.dropped_templates |= 1u << (static_cast<unsigned>(t) & 31u);
    }
    else if (arg == "--swap-copies" && (v = value())) swap_copies = std::atoi(v);
    else if (arg == "--swap-prob" && (v = value())) swap_prob = std::strtod(v, nullptr);
    else if (arg == "--ensemble" && (v = value())) ensemble = std::atoi(v);
    else if (arg == "--unlabeled" && (v = value())) unlabeled_path = v;
    else if (arg == "--network-emission") options.network_emission = true;
    else if (arg == "--masked") options.masked = true;
    else if (arg == "--confidence" && (v = value())) confidence = std::strtod(v, nullptr);
    else return Usage();
  }
  if (train_path.empty() || (out_path.empty() == (folds == 0)) || folds == 1 || folds < 0 ||
      options.buckets == 0 || options.batch == 0 || options.epochs <= 0 || threads == 0 ||
      options.dropout < 0.0f || options.dropout >= 1.0f || options.templates == 0 ||
      options.feature_dropout < 0.0f || options.feature_dropout >= 1.0f || swap_copies < 0 ||
      swap_prob < 0 || swap_prob > 1 || ensemble < 1 || ensemble > 8 ||
      options.templates > kFeatureTemplates || outside_biases.empty() ||
      (folds == 0 && outside_biases.size() != 1)) {
    return Usage();
  }
  std::string error;
  std::vector<GoldSentence> sentences;
  size_t dropped = 0;
  if (!ReadGoldFile(train_path, &sentences, &dropped, &error)) {
    std::fprintf(stderr, "train_entities: %s\n", error.c_str());
    return 1;
  }
  const std::string network_dir = DataDir() + "/" + kLexicalNetworkFolder;
  std::unique_ptr<const LexicalNetwork> network;
  if (LexicalNetwork::Load(network_dir, &network, &error) != Status::kOk) {
    std::fprintf(stderr, "train_entities: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<Lexicon> lexicon;
  Lexicon::Load(DataDir(), &lexicon, &error);
  if (!lexicon) {
    std::fprintf(stderr, "train_entities: %s\n", error.c_str());
    return 1;
  }
  EntityModel initial;
  if (!InitialModel(network_dir, options, &initial, &error)) {
    std::fprintf(stderr, "train_entities: %s\n", error.c_str());
    return 1;
  }
  ProperNouns proper_nouns;
  if (proper_nouns.Load(DataDir() + "/cedict_ts.u8", &error) != Status::kOk) {
    std::fprintf(stderr, "train_entities: %s\n", error.c_str());
    return 1;
  }
  const std::vector<Example> examples = PrepareExamples(sentences, *network, *lexicon, &proper_nouns,
                                                        options.buckets, options.templates);
  std::fprintf(stderr, "train_entities: %zu sentences (%zu dropped), %zu examples\n", sentences.size(),
               dropped, examples.size());

  std::vector<Example> unlabeled;
  if (!unlabeled_path.empty()) {
    std::string text;
    if (ReadWholeFile(unlabeled_path.c_str(), &text) != Status::kOk) {
      std::fprintf(stderr, "train_entities: cannot read %s\n", unlabeled_path.c_str());
      return 1;
    }
    std::vector<GoldSentence> lines;
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find('\n', at), text.size());
      if (end > at) lines.push_back({text.substr(at, end - at), {}});
      at = end + 1;
    }
    unlabeled = PrepareExamples(lines, *network, *lexicon, &proper_nouns, options.buckets, options.templates);
    std::fprintf(stderr, "train_entities: %zu unannotated sentences\n", unlabeled.size());
  }
  std::vector<const GoldSentence*> all_sentences;
  for (const GoldSentence& g : sentences) all_sentences.push_back(&g);
  if (folds == 0) {
    std::vector<Example> swapped;
    if (swap_copies > 0) {
      swapped = PrepareExamples(SwapEntities(all_sentences, all_sentences, swap_copies, swap_prob, options.seed),
                                *network, *lexicon, &proper_nouns, options.buckets, options.templates);
    }
    std::vector<const Example*> train;
    for (const Example& ex : examples) train.push_back(&ex);
    for (const Example& ex : swapped) train.push_back(&ex);
    // The members, each from its own seed on its own thread: a member's
    // bytes do not depend on the others or on the thread count.
    std::vector<EntityModel> members(static_cast<size_t>(ensemble));
    auto train_member = [&](size_t k) {
      TrainOptions mine = options;
      mine.seed = options.seed + 7919 * k;
      EntityModel model = initial;
      std::string ignored;
      if (k > 0) InitialModel(network_dir, mine, &model, &ignored);
      std::vector<const Example*> own = train;
      Train(own, mine, &model, [k](int epoch, const EntityModel&) {
        std::fprintf(stderr, "train_entities: member %zu epoch %d done\n", k, epoch);
      });
      if (!unlabeled.empty()) {
        // Again from the start, with this member's confident readings of the
        // unannotated text beside the gold.
        std::vector<Example> readings = unlabeled;
        for (const Example* ex : PseudoLabel(model, confidence, &readings)) own.push_back(ex);
        model = initial;
        if (k > 0) InitialModel(network_dir, mine, &model, &ignored);
        Train(own, mine, &model, nullptr);
      }
      members[k] = Biased(model, outside_biases[0]);
    };
    std::vector<std::thread> workers;
    for (size_t k = 0; k < members.size(); ++k) workers.emplace_back(train_member, k);
    for (std::thread& t : workers) t.join();
    const std::string bytes = SerializeEntityModel(members);
    if (WriteFileAtomically(out_path.c_str(), [&](std::FILE* f) {
          return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        }) != Status::kOk) {
      std::fprintf(stderr, "train_entities: cannot write %s\n", out_path.c_str());
      return 1;
    }
    std::fprintf(stderr, "train_entities: wrote %s (%zu bytes)\n", out_path.c_str(), bytes.size());
    return 0;
  }

  // Contiguous blocks: a fold never shares an article with its training data.
  // Each fold: its training examples (and their entity-swap copies, drawn
  // from the training blocks only), the names they hold, and its held block.
  struct Fold {
    std::vector<const Example*> train, held;
    std::vector<Example> swapped;
    NameSet seen;
    std::vector<EntityModel> models;
  };
  std::vector<Fold> fold_data(static_cast<size_t>(folds));
  for (size_t f = 0; f < fold_data.size(); ++f) {
    const size_t begin = examples.size() * f / fold_data.size();
    const size_t end = examples.size() * (f + 1) / fold_data.size();
    for (size_t i = 0; i < examples.size(); ++i) {
      (i >= begin && i < end ? fold_data[f].held : fold_data[f].train).push_back(&examples[i]);
    }
    fold_data[f].seen = GoldNames(fold_data[f].train);
    fold_data[f].models.resize(static_cast<size_t>(ensemble));
  }
  std::mutex lock;
  auto run_parallel = [&](size_t jobs, const std::function<void(size_t)>& job) {
    std::vector<std::thread> workers;
    size_t next = 0;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&]() {
        for (;;) {
          size_t mine;
          {
            std::lock_guard<std::mutex> guard(lock);
            if (next >= jobs) return;
            mine = next++;
          }
          job(mine);
        }
      });
    }
    for (std::thread& t : workers) t.join();
  };
  if (swap_copies > 0 && examples.size() != sentences.size()) {
    std::fprintf(stderr, "train_entities: a sentence was left out; the swap copies need them all\n");
    return 1;
  }
  if (swap_copies > 0) {
    run_parallel(fold_data.size(), [&](size_t f) {
      // The sentences of the training blocks, in order (examples keep the
      // sentences' order, less the ones left out).
      std::vector<const GoldSentence*> mine;
      const size_t begin = examples.size() * f / fold_data.size();
      const size_t end = examples.size() * (f + 1) / fold_data.size();
      for (size_t i = 0; i < sentences.size(); ++i) {
        if (i < begin || i >= end) mine.push_back(&sentences[i]);
      }
      fold_data[f].swapped = PrepareExamples(SwapEntities(mine, mine, swap_copies, swap_prob, options.seed + f),
                                             *network, *lexicon, &proper_nouns, options.buckets,
                                             options.templates);
      for (const Example& ex : fold_data[f].swapped) fold_data[f].train.push_back(&ex);
    });
  }
  // Per epoch, the first model of each fold alone.
  std::vector<std::vector<Score>> per_epoch(static_cast<size_t>(options.epochs),
                                            std::vector<Score>(fold_data.size()));
  std::vector<std::vector<Score>> per_epoch_unseen = per_epoch;
  run_parallel(fold_data.size() * static_cast<size_t>(ensemble), [&](size_t job) {
    const size_t f = job % fold_data.size(), k = job / fold_data.size();
    Fold& fold = fold_data[f];
    TrainOptions mine = options;
    mine.seed = options.seed + 7919 * k;
    EntityModel model = initial;
    if (k > 0) {
      std::string ignored;
      InitialModel(network_dir, mine, &model, &ignored);
    }
    std::vector<Example> own_unlabeled;
    std::vector<const Example*> train = fold.train;
    if (!unlabeled.empty()) {
      Train(train, mine, &model, nullptr);
      own_unlabeled = unlabeled;
      const std::vector<const Example*> pseudo = PseudoLabel(model, confidence, &own_unlabeled);
      train.insert(train.end(), pseudo.begin(), pseudo.end());
      std::fprintf(stderr, "fold %zu: %zu of %zu unannotated sentences kept\n", f, pseudo.size(),
                   own_unlabeled.size());
      model = initial;
      if (k > 0) {
        std::string ignored;
        InitialModel(network_dir, mine, &model, &ignored);
      }
    }
    Train(train, mine, &model, [&](int epoch, const EntityModel& m) {
      if (k != 0) return;
      Score unseen;
      const Score s = Evaluate({&m}, fold.held, &fold.seen, &unseen);
      std::lock_guard<std::mutex> guard(lock);
      per_epoch[static_cast<size_t>(epoch - 1)][f] = s;
      per_epoch_unseen[static_cast<size_t>(epoch - 1)][f] = unseen;
      std::fprintf(stderr, "fold %zu epoch %d F1 %.4f unseen %.4f\n", f, epoch, s.F1(kTypes),
                   unseen.F1(kTypes));
    });
    fold.models[k] = std::move(model);
  });
  auto pool = [](const std::vector<Score>& scores) {
    Score pooled;
    for (const Score& s : scores) {
      for (size_t t = 0; t <= kTypes; ++t) {
        pooled.gold[t] += s.gold[t];
        pooled.predicted[t] += s.predicted[t];
        pooled.correct[t] += s.correct[t];
      }
    }
    return pooled;
  };
  for (size_t e = 0; e < per_epoch.size(); ++e) {
    char what[64];
    std::snprintf(what, sizeof what, "cv epoch %zu", e + 1);
    PrintScore(what, pool(per_epoch[e]), pool(per_epoch_unseen[e]));
  }
  // The final models: ensembles of the first 2..K, and each bias in the list
  // on every type alone (entity tags of that type raised) and on all at once.
  struct Row {
    std::string what;
    std::vector<Score> all, unseen;
  };
  std::vector<Row> rows;
  for (int k = 2; k <= ensemble; ++k) rows.push_back({"ensemble " + std::to_string(k), {}, {}});
  const size_t bias_first = rows.size();
  const std::vector<const char*> bias_targets = {"PER", "LOC", "ORG", "all"};
  for (float b : outside_biases) {
    if (b == 0.0f) continue;
    for (const char* target : bias_targets) {
      char what[64];
      std::snprintf(what, sizeof what, "ensemble %d bias %s %g", ensemble, target, b);
      rows.push_back({what, {}, {}});
    }
  }
  for (Row& r : rows) {
    r.all.resize(fold_data.size());
    r.unseen.resize(fold_data.size());
  }
  run_parallel(fold_data.size(), [&](size_t f) {
    const Fold& fold = fold_data[f];
    std::vector<const EntityModel*> models;
    for (const EntityModel& m : fold.models) models.push_back(&m);
    for (size_t r = 0; r < bias_first; ++r) {
      const std::vector<const EntityModel*> first(models.begin(), models.begin() + static_cast<long>(r) + 2);
      rows[r].all[f] = Evaluate(first, fold.held, &fold.seen, &rows[r].unseen[f]);
    }
    size_t r = bias_first;
    for (float b : outside_biases) {
      if (b == 0.0f) continue;
      for (size_t target = 0; target < bias_targets.size(); ++target, ++r) {
        std::vector<EntityModel> biased;
        for (const EntityModel* m : models) biased.push_back(Raised(*m, target, b));
        std::vector<const EntityModel*> ptrs;
        for (const EntityModel& m : biased) ptrs.push_back(&m);
        rows[r].all[f] = Evaluate(ptrs, fold.held, &fold.seen, &rows[r].unseen[f]);
      }
    }
  });
  for (const Row& r : rows) PrintScore(r.what.c_str(), pool(r.all), pool(r.unseen));
  return 0;
}
