// train_entities: trains the entity layer on gold annotations, or measures
// options by cross-validation in contiguous blocks.
//
//   train_entities --train FILE --out MODEL [options]
//   train_entities --train FILE --cv K [options]
//
// FILE is a Universal NER IOB2 file (or CoNLL-U with ner=) in simplified
// characters. Options: --epochs N, --lr X, --sparse-lr X, --buckets B,
// --batch N, --seed S, --no-sparse, --no-gru, --average, --dropout P,
// --templates N (the first N feature templates), --threads T (folds at once),
// --outside-bias X (lowers the O score by X in the model written; with --cv a
// list, "0,0.5,1", each measured).
// The lexical network and the segmenter's data come from $QUORL_DATA_DIR or
// the configured data folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
               "       [--average] [--dropout P] [--templates N] [--threads T] [--outside-bias X[,X...]]\n");
  return 2;
}

void PrintScore(const char* what, const Score& s) {
  std::printf("%s F1 %.4f P %.4f R %.4f | PER %.4f LOC %.4f ORG %.4f\n", what, s.F1(kTypes),
              s.Precision(kTypes), s.Recall(kTypes), s.F1(0), s.F1(1), s.F1(2));
}

}  // namespace

int main(int argc, char** argv) {
  std::string train_path, out_path;
  int folds = 0;
  unsigned threads = 4;
  TrainOptions options;
  std::vector<float> outside_biases = {0.0f};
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
    else return Usage();
  }
  if (train_path.empty() || (out_path.empty() == (folds == 0)) || folds == 1 || folds < 0 ||
      options.buckets == 0 || options.batch == 0 || options.epochs <= 0 || threads == 0 ||
      options.dropout < 0.0f || options.dropout >= 1.0f || options.templates == 0 ||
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

  if (folds == 0) {
    std::vector<size_t> all(examples.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    EntityModel model = initial;
    Train(examples, all, options, &model, [](int epoch, const EntityModel&) {
      std::fprintf(stderr, "train_entities: epoch %d done\n", epoch);
    });
    const std::string bytes = SerializeEntityModel(Biased(model, outside_biases[0]));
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
  // Scores per epoch, outside bias and fold.
  const size_t biases = outside_biases.size();
  std::vector<std::vector<Score>> per_epoch(static_cast<size_t>(options.epochs) * biases,
                                            std::vector<Score>(static_cast<size_t>(folds)));
  std::mutex lock;
  std::vector<std::thread> workers;
  int next_fold = 0;
  auto work = [&]() {
    for (;;) {
      int fold;
      {
        std::lock_guard<std::mutex> guard(lock);
        if (next_fold >= folds) return;
        fold = next_fold++;
      }
      const size_t begin = examples.size() * static_cast<size_t>(fold) / static_cast<size_t>(folds);
      const size_t end = examples.size() * static_cast<size_t>(fold + 1) / static_cast<size_t>(folds);
      std::vector<size_t> train, held;
      for (size_t i = 0; i < examples.size(); ++i) (i >= begin && i < end ? held : train).push_back(i);
      EntityModel model = initial;
      Train(examples, train, options, &model, [&](int epoch, const EntityModel& m) {
        for (size_t b = 0; b < biases; ++b) {
          const Score s = Evaluate(Biased(m, outside_biases[b]), examples, held);
          std::lock_guard<std::mutex> guard(lock);
          per_epoch[static_cast<size_t>(epoch - 1) * biases + b][static_cast<size_t>(fold)] = s;
          std::fprintf(stderr, "fold %d epoch %d bias %g F1 %.4f\n", fold, epoch, outside_biases[b],
                       s.F1(kTypes));
        }
      });
    }
  };
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
  for (std::thread& t : workers) t.join();
  for (size_t row = 0; row < per_epoch.size(); ++row) {
    Score pooled;
    for (const Score& s : per_epoch[row]) {
      for (size_t t = 0; t <= kTypes; ++t) {
        pooled.gold[t] += s.gold[t];
        pooled.predicted[t] += s.predicted[t];
        pooled.correct[t] += s.correct[t];
      }
    }
    char what[64];
    std::snprintf(what, sizeof what, "cv epoch %zu bias %g", row / biases + 1, outside_biases[row % biases]);
    PrintScore(what, pooled);
  }
  return 0;
}
