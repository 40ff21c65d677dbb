// Each pass's throughput on one thread and on many, on one text file: the
// document is built once per pass with everything the pass builds on, and
// only the pass itself is timed (best of a few runs, each with data loaded
// afresh, so that the learned passes remember nothing of the text).
//   pass_threads FILE [THREADS...]   (default: 1 and every processor)
// PASS_THREADS_PASSES (names, comma-separated) times only those passes and
// PASS_THREADS_ROUNDS sets the runs of each (default 3): the learned passes
// take minutes on one thread on a large file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_clock.h"
#include "engine/core/data_dir.h"
#include "engine/core/file_io.h"
#include "engine/core/text_import.h"
#include "engine/passes/pass_plan.h"
#include "engine/passes/passes.h"
#include "engine/resources.h"

namespace {

using quorl::Document;
using quorl::Pass;
using quorl::Resources;
using quorl::Status;

// The passes a pass builds on, in order, so the document holds their results.
std::vector<Pass> Before(Pass pass) {
  switch (pass) {
    case Pass::kSplitSentence:
      return {};
    case Pass::kOsken:
      return {Pass::kSplitSentence};
    case Pass::kSrl:
      return {Pass::kSplitSentence, Pass::kOsken, Pass::kParser};
    default:
      return {Pass::kSplitSentence, Pass::kOsken};
  }
}

using quorl::bench::Seconds;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pass_threads FILE [THREADS...]\n");
    return 1;
  }
  std::string text;
  if (quorl::ReadWholeFile(argv[1], &text) != Status::kOk) {
    std::fprintf(stderr, "pass_threads: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {1, static_cast<int>(std::thread::hardware_concurrency())};
  const double megabytes = static_cast<double>(text.size()) / (1024 * 1024);
  std::printf("%-14s", "pass");
  for (int threads : counts) std::printf("  %3d thr MB/s", threads);
  std::printf("  ratio\n");
  std::vector<Pass> passes = {Pass::kSplitSentence, Pass::kOsken, Pass::kNer,
                              Pass::kWsd,           Pass::kParser, Pass::kSrl};
  if (const char* only = std::getenv("PASS_THREADS_PASSES"); only != nullptr && *only != '\0') {
    passes.clear();
    std::string names = only;
    for (size_t start = 0; start <= names.size();) {
      const size_t comma = std::min(names.find(',', start), names.size());
      const std::optional<Pass> named = quorl::PassNamed(names.substr(start, comma - start));
      if (!named) {
        std::fprintf(stderr, "pass_threads: no pass named %s\n", names.substr(start, comma - start).c_str());
        return 1;
      }
      passes.push_back(*named);
      start = comma + 1;
    }
  }
  const char* rounds_setting = std::getenv("PASS_THREADS_ROUNDS");
  const int rounds = rounds_setting != nullptr ? std::max(1, std::atoi(rounds_setting)) : 3;
  for (Pass pass : passes) {
    std::printf("%-14s", quorl::PassName(pass));
    std::vector<double> rates;
    for (int threads : counts) {
      Resources::Sources sources = Resources::InFolder(quorl::DataDir());
      sources.threads = threads;
      double best = 1e30;
      for (int round = 0; round < rounds; ++round) {
        // Fresh each round, so that what the learned passes remember of
        // the text from the round before does not count.
        const Resources resources(sources);
        Document document;
        quorl::BuildFromText(text, std::nullopt, &document);
        for (Pass before : Before(pass)) quorl::RunPass(before, document, resources);
        const auto start = std::chrono::steady_clock::now();
        const Status status = quorl::RunPass(pass, document, resources);
        const double seconds = Seconds(start);
        if (status != Status::kOk) {
          std::fprintf(stderr, "\n%s failed: %s\n", quorl::PassName(pass),
                       quorl::StatusMessage(status));
          return 1;
        }
        best = std::min(best, seconds);
      }
      rates.push_back(megabytes / best);
      std::printf("  %12.1f", rates.back());
      std::fflush(stdout);
    }
    std::printf("  %5.1fx\n", rates.back() / rates.front());
  }
  return 0;
}
