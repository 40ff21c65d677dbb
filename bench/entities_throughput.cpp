// The entity recogniser on about 1 MB of prose, one thread: the segmenter
// alone, the network's labels alone, and the trained layer (network, layer,
// projection onto words), each as characters per second.
//
//   entities_throughput MODEL [FILE]
//
// FILE defaults to the prose fixture; it is repeated to 1 MB and split into
// sentences as the library does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "engine/core/data_dir.h"
#include "engine/core/encoding.h"
#include "engine/algorithms/sentence_splitter.h"
#include "engine/entities/entity_recognizer.h"
#include "engine/lexical/segmenter.h"

namespace {

using quorl::bench::Seconds;

}  // namespace

int main(int argc, char** argv) {
  using namespace quorl;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: entities_throughput MODEL [FILE]\n");
    return 2;
  }
  std::ifstream in(argc == 3 ? argv[2] : QUORL_PROSE_FILE);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text;
  while (text.size() < (1u << 20)) text += buffer.str();
  std::string error;
  std::unique_ptr<Lexicon> lexicon;
  Lexicon::Load(DataDir(), &lexicon, &error);
  std::unique_ptr<const EntityRecognizer> recognizer;
  if (!lexicon || EntityRecognizer::Load(DataDir(), argv[1], &recognizer,
                                         &error) != Status::kOk) {
    std::fprintf(stderr, "entities_throughput: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string_view> sentences;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    for (std::string_view s : SplitIntoSentences(std::string_view(text).substr(start, end - start), Encoding::kUtf8)) {
      sentences.push_back(s);
    }
    start = end + 1;
  }
  size_t chars = 0;
  for (std::string_view s : sentences) {
    for (size_t pos = 0; pos < s.size();) {
      char32_t cp;
      pos += DecodeChar(s, pos, Encoding::kUtf8, &cp);
      ++chars;
    }
  }
  auto t0 = std::chrono::steady_clock::now();
  std::vector<std::vector<EntityWord>> words(sentences.size());
  for (size_t i = 0; i < sentences.size(); ++i) {
    for (const Token& t : lexicon->Segment(sentences[i], Encoding::kUtf8)) words[i].push_back({t.begin, t.length, t.pos});
  }
  const double segment = Seconds(t0);
  std::vector<EntitySentence> batch;
  for (size_t i = 0; i < sentences.size(); ++i) batch.push_back({sentences[i], &words[i]});
  std::vector<std::vector<const char*>> tags;
  // Batches of 256 sentences, as a pass over a document would hand them.
  auto run = [&](EntityRecognizer::Method method) {
    const auto t = std::chrono::steady_clock::now();
    for (size_t first = 0; first < batch.size(); first += 256) {
      std::vector<EntitySentence> part(batch.begin() + first,
                                       batch.begin() + std::min(batch.size(), first + 256));
      recognizer->Tag(part, &tags, method);
    }
    return Seconds(t);
  };
  const double network = run(EntityRecognizer::Method::kNetworkLabels);
  const double trained = run(EntityRecognizer::Method::kTrained);
  std::printf("text bytes %zu chars %zu sentences %zu\n", text.size(), chars, sentences.size());
  std::printf("segmenter        %.3f s  %.0f chars/s\n", segment, chars / segment);
  std::printf("network labels   %.3f s  %.0f chars/s\n", network, chars / network);
  std::printf("trained layer    %.3f s  %.0f chars/s  (%zu members)\n", trained, chars / trained,
              recognizer->members().size());
  return 0;
}
