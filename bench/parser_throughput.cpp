// Times the learned dependency parser: loading its model, and parsing the
// sentences of UTF-8 text files once our segmenter has cut and tagged them
// (segmenting is not timed; tagging with the parser's own tagger is, as
// GParser does it).
//
//   parser_throughput --model MODEL [--data DIR] [--repeat N] FILE...
//
// Prints one line per figure:
//   load_ms MS                   the model's Load call
//   network_load_ms, network_mb  the same for the lexical network, when the model uses it
//   model_mb MB                  resident memory the Load call added
//   file PATH words W sentences S seconds T words_per_s R cpu_words_per_s C   (best of N runs)
//                                the network run per sentence, then the parser
//   network words_per_s R        the network alone, batched over the file, as GParser runs it
//   with_labels words_per_s R cpu_words_per_s C   the parser alone, the network's results
//                                given (computed once for the file, batched, not timed)
//   graph_share F                the share of sentences the graph parser took
//   together words_per_s R cpu_words_per_s C differ D
//                                the same with each batch's sentences parsed together
//                                (LearnedParser::ParseMany); D trees differ from one at a time
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "engine/core/encoding.h"
#include "engine/lexical/segmenter.h"
#include "engine/parser/parser_model.h"
#include "engine/parser/learned_parser.h"

namespace {

using quorl::bench::ResidentMegabytes;
using quorl::bench::Seconds;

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
  std::unique_ptr<quorl::Lexicon> lexicon;
  quorl::Lexicon::Load(data_dir, &lexicon, &error);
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
  std::unique_ptr<const quorl::LexicalNetwork> network;
  if (model->uses_network()) {
    const double before_network = ResidentMegabytes();
    const auto network_start = std::chrono::steady_clock::now();
    if (quorl::LexicalNetwork::Load(data_dir + "/" + quorl::kLexicalNetworkFolder, &network,
                                    &error) != quorl::Status::kOk) {
      std::fprintf(stderr, "parser_throughput: %s\n", error.c_str());
      return 1;
    }
    std::printf("network_load_ms %.1f\n", Seconds(network_start) * 1000);
    std::printf("network_mb %.1f\n", ResidentMegabytes() - before_network);
  }
  quorl::LearnedParser parser(*model, network.get());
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
    double best = 1e30, best_cpu = 1e30;
    std::vector<quorl::Dependency> parse;
    long check = 0;
    for (int r = 0; r < repeat; ++r) {
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t cpu_start = std::clock();
      for (const auto& sentence : sentences) {
        parser.Parse(sentence, &parse);
        check += parse.empty() ? 0 : parse[0].head;
      }
      best = std::min(best, Seconds(start));
      best_cpu = std::min(best_cpu, double(std::clock() - cpu_start) / CLOCKS_PER_SEC);
    }
    std::printf("file %s words %ld sentences %zu seconds %.3f words_per_s %.0f "
                "cpu_words_per_s %.0f (%ld)\n",
                path.c_str(), words, sentences.size(), best, words / best, words / best_cpu,
                check % 7);
    if (!network) continue;
    // Sentences past the parser's limit run without the network anyway.
    bool all_short = true;
    for (const auto& sentence : sentences) {
      parser.Parse(sentence, &parse);
      all_short = all_short && parser.chars().size() <= quorl::LearnedParser::kNetworkMaxChars;
    }
    if (!all_short) continue;
    // The network once over every sentence, batched as GParser batches it
    // (about 4,096 characters at a time), then the parser alone.
    std::vector<std::u32string> chars;
    for (const auto& sentence : sentences) {
      parser.Parse(sentence, &parse);
      chars.push_back(parser.chars());
    }
    const quorl::NetworkRequest request = parser.network_request();
    std::vector<quorl::NetworkOutput> outputs;
    std::vector<std::pair<size_t, size_t>> where(sentences.size());  // output, sequence
    const auto network_start = std::chrono::steady_clock::now();
    for (size_t first = 0; first < chars.size();) {
      std::vector<std::u32string_view> views;
      size_t batched = 0;
      for (; first < chars.size() && batched < 4096; ++first) {
        where[first] = {outputs.size(), views.size()};
        views.push_back(chars[first]);
        batched += chars[first].size();
      }
      outputs.emplace_back();
      if (network->Run(views, request, &outputs.back()) != quorl::Status::kOk) return 1;
    }
    std::printf("network words_per_s %.0f\n", words / Seconds(network_start));
    auto rows_of = [&](size_t s) {
      const quorl::NetworkOutput& output = outputs[where[s].first];
      const size_t k = where[s].second, row = output.offsets[k];
      quorl::NetworkRows rows;
      rows.count = output.offsets[k + 1] - row;
      rows.labels = output.labels.data() + row;
      if (request.states) rows.states = output.states.data() + row * quorl::kNetworkStateWidth;
      if (request.first_states) {
        rows.first_states = output.first_states.data() + row * quorl::kNetworkStateWidth;
      }
      return rows;
    };
    best = best_cpu = 1e30;
    long graph = 0;
    for (int r = 0; r < repeat; ++r) {
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t cpu_start = std::clock();
      graph = 0;
      for (size_t s = 0; s < sentences.size(); ++s) {
        parser.Parse(sentences[s], rows_of(s), &parse);
        graph += parser.used_graph() ? 1 : 0;
        check += parse.empty() ? 0 : parse[0].head;
      }
      best = std::min(best, Seconds(start));
      best_cpu = std::min(best_cpu, double(std::clock() - cpu_start) / CLOCKS_PER_SEC);
    }
    std::printf("with_labels words_per_s %.0f cpu_words_per_s %.0f (%ld)\n", words / best,
                words / best_cpu, check % 7);
    std::printf("graph_share %.3f\n", sentences.empty() ? 0.0 : double(graph) / sentences.size());
    // The same, each network batch's sentences parsed together as GParser
    // parses them; and how many of their trees differ from one at a time (0).
    std::vector<std::vector<quorl::Dependency>> parses;
    auto parse_together = [&](auto&& each) {
      for (size_t first = 0; first < sentences.size();) {
        std::vector<const std::vector<quorl::TaggedWord>*> batch;
        std::vector<quorl::NetworkRows> rows;
        size_t end = first;
        for (; end < sentences.size() && where[end].first == where[first].first; ++end) {
          batch.push_back(&sentences[end]);
          rows.push_back(rows_of(end));
        }
        parser.ParseMany(batch, rows, &parses);
        for (size_t s = first; s < end; ++s) each(s, parses[s - first]);
        first = end;
      }
    };
    best = best_cpu = 1e30;
    for (int r = 0; r < repeat; ++r) {
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t cpu_start = std::clock();
      parse_together([&](size_t, const std::vector<quorl::Dependency>& tree) {
        check += tree.empty() ? 0 : tree[0].head;
      });
      best = std::min(best, Seconds(start));
      best_cpu = std::min(best_cpu, double(std::clock() - cpu_start) / CLOCKS_PER_SEC);
    }
    long differ = 0;
    parse_together([&](size_t s, const std::vector<quorl::Dependency>& tree) {
      parser.Parse(sentences[s], rows_of(s), &parse);
      bool same = parse.size() == tree.size();
      for (size_t w = 0; same && w < parse.size(); ++w) {
        same = parse[w].head == tree[w].head && parse[w].label == tree[w].label;
      }
      differ += same ? 0 : 1;
    });
    std::printf("together words_per_s %.0f cpu_words_per_s %.0f differ %ld (%ld)\n", words / best,
                words / best_cpu, differ, check % 7);
  }
  return 0;
}
