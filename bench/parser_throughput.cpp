// Times the learned dependency parser: loading its model, and parsing the
// sentences of UTF-8 text files once our segmenter has cut and tagged them
// (segmenting is not timed; tagging with the parser's own tagger is, as
// GParser does it).
//
//   parser_throughput --model MODEL [--data DIR] [--repeat N] FILE...
//
// Prints one line per figure:
//   load_ms MS                   the model's Load call
//   model_mb MB                  resident memory the Load call added
//   file PATH words W sentences S seconds T words_per_s R   (best of N runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/encoding.h"
#include "engine/lexical/segmenter.h"
#include "engine/parser/parser_model.h"
#include "engine/parser/transition_parser.h"

namespace {

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Usage() {
  std::fprintf(stderr, "usage: parser_throughput --model MODEL [--data DIR] [--repeat N] FILE...\n");
  return 2;
}

// Sentences as the splitter would cut them: after 。！？ and at line ends.
std::vector<std::string> Sentences(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] == '\n') {
      if (!current.empty()) out.push_back(current);
      current.clear();
      ++pos;
      continue;
    }
    size_t step = 1;
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c >= 0xF0) step = 4;
    else if (c >= 0xE0) step = 3;
    else if (c >= 0xC0) step = 2;
    std::string ch = text.substr(pos, step);
    current += ch;
    pos += step;
    if (ch == "。" || ch == "！" || ch == "？") {
      out.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const char* env_dir = std::getenv("QUORL_DATA_DIR");
  std::string data_dir =
      env_dir != nullptr && env_dir[0] != '\0' ? env_dir : QUORL_INSTALLED_DATA_DIR;
  std::string model_path;
  int repeat = 3;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--model" && i + 1 < argc) model_path = argv[++i];
    else if (arg == "--data" && i + 1 < argc) data_dir = argv[++i];
    else if (arg == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
    else if (!arg.empty() && arg[0] == '-') return Usage();
    else files.push_back(arg);
  }
  if (model_path.empty() || files.empty()) return Usage();
  std::string error;
  std::unique_ptr<quorl::Lexicon> lexicon = quorl::Lexicon::Load(data_dir, &error);
  if (!lexicon) {
    std::fprintf(stderr, "parser_throughput: %s\n", error.c_str());
    return 1;
  }
  const double before = ResidentMegabytes();
  const auto load_start = std::chrono::steady_clock::now();
  std::unique_ptr<quorl::ParserModel> model;
  if (quorl::ParserModel::Load(model_path, &model, &error) != quorl::Status::kOk) {
    std::fprintf(stderr, "parser_throughput: %s\n", error.c_str());
    return 1;
  }
  std::printf("load_ms %.1f\n", Seconds(load_start) * 1000);
  std::printf("model_mb %.1f\n", ResidentMegabytes() - before);
  quorl::TransitionParser parser(*model);
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::vector<std::string> texts = Sentences(buffer.str());
    std::vector<std::vector<quorl::TaggedWord>> sentences;
    long words = 0;
    for (const std::string& text : texts) {
      std::vector<quorl::TaggedWord> sentence;
      for (const quorl::Token& token : lexicon->Segment(text, quorl::Encoding::kUtf8)) {
        sentence.push_back({std::string_view(text).substr(token.begin, token.length), token.pos});
      }
      words += static_cast<long>(sentence.size());
      sentences.push_back(std::move(sentence));
    }
    double best = 1e30;
    std::vector<quorl::Dependency> parse;
    long check = 0;
    for (int r = 0; r < repeat; ++r) {
      const auto start = std::chrono::steady_clock::now();
      for (const auto& sentence : sentences) {
        parser.Parse(sentence, &parse);
        check += parse.empty() ? 0 : parse[0].head;
      }
      best = std::min(best, Seconds(start));
    }
    std::printf("file %s words %ld sentences %zu seconds %.3f words_per_s %.0f (%ld)\n",
                path.c_str(), words, sentences.size(), best, words / best, check % 7);
  }
  return 0;
}
