// Characters per second of the lexical-analysis network on one thread, and
// the fraction of the core's float32 FMA peak (measured here) it reaches.
//
//   network_throughput [google-benchmark flags]
//
// Reads the model from $QUORL_DATA_DIR/lac_small (or the configured data
// folder) and the prose fixture, split into lines, as its sentences.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/fma_peak.h"
#include "bench/bench_clock.h"
#include "engine/core/data_dir.h"
#include "engine/core/encoding.h"
#include "engine/network/kernels.h"
#include "engine/network/lexical_network.h"

namespace {

// Multiply-adds per character: both layers' input projections (forward and
// reverse), four GRUs' recurrent products and the emission.
constexpr double kFlopsPerChar = 2.0 * (128 * 768 + 256 * 768 + 4 * 128 * 384 + 256 * 57);

using quorl::bench::ResidentMegabytes;

// Filled in by the first call of Network(), so it stays 0 until then; BM_Load reads it after
// making that call.
double g_loaded_mb = 0;  // resident memory the Load call added

// The static local runs the load once per process, and every benchmark shares the result. A failed
// load ends the process, so callers get a usable reference without checking.
const quorl::LexicalNetwork& Network() {
  static std::unique_ptr<const quorl::LexicalNetwork> network = [] {
    const double before = ResidentMegabytes();
    std::unique_ptr<const quorl::LexicalNetwork> loaded;
    std::string error;
    if (quorl::LexicalNetwork::Load(quorl::DataDir() + "/" + quorl::kLexicalNetworkFolder, &loaded,
                                    &error) != quorl::Status::kOk) {
      std::fprintf(stderr, "network_throughput: %s\n", error.c_str());
      std::exit(1);
    }
    g_loaded_mb = ResidentMegabytes() - before;
    return loaded;
  }();
  return *network;
}

// Decoded once and kept for the whole process, which lets the benchmarks batch string views into
// these strings without copying text. Blank lines are dropped, so no sequence is empty.
const std::vector<std::u32string>& Sentences() {
  static const std::vector<std::u32string> sentences = [] {
    std::vector<std::u32string> out;
    std::ifstream in(QUORL_PROSE_FILE);
    std::string line;
    while (std::getline(in, line)) {
      std::u32string text;
      for (size_t pos = 0; pos < line.size();) {
        char32_t cp;
        // DecodeChar gives the bytes it consumed, so pos moves by whole characters and text gets
        // one element per character.
        pos += quorl::DecodeChar(line, pos, quorl::Encoding::kUtf8, &cp);
        text.push_back(cp);
      }
      if (!text.empty()) out.push_back(text);
    }
    return out;
  }();
  return sentences;
}

// The measurement runs on the first call only, and later calls reuse its value; 0 means the CPU
// lacks AVX2 or FMA.
double PeakFlops() {
  static const double peak = quorl_bench::MeasureFmaPeakFlops();
  return peak;
}

// One Run over `copies` copies of the prose, as one batch.
void RunBatch(benchmark::State& state, const quorl::network::KernelSet& kernels,
              std::vector<std::u32string_view> batch) {
  // Fetched ahead of the timed loop so that a first load doesn't count as network time.
  const quorl::LexicalNetwork& network = Network();
  size_t chars = 0;
  for (auto s : batch) chars += s.size();
  quorl::NetworkOutput output;
  double seconds = 0;
  for (auto _ : state) {
    // Wall time is summed by hand because peak_fraction is worked out here, whereas the rate
    // counters are divided by time only when the library reports them.
    const auto start = std::chrono::steady_clock::now();
    network.RunWith(kernels, batch, quorl::NetworkRequest(), &output);
    benchmark::DoNotOptimize(output.labels.data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double total = static_cast<double>(chars) * static_cast<double>(state.iterations());
  // Left out when the peak is 0, which would otherwise be a divisor. kFlopsPerChar comes to
  // 1,012,224, so 100,000 characters per second is about 101 GFLOP/s, or 0.5 of a 202 GFLOP/s
  // peak.
  if (PeakFlops() > 0) state.counters["peak_fraction"] = total * kFlopsPerChar / seconds / PeakFlops();
  state.counters["chars_per_s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
  state.counters["gflops"] = benchmark::Counter(total * kFlopsPerChar / 1e9, benchmark::Counter::kIsRate);
  state.counters["peak_gflops"] = PeakFlops() / 1e9;
  state.SetLabel(kernels.name);
}

void BM_FmaPeak(benchmark::State& state) {
  for (auto _ : state) state.counters["peak_gflops"] = PeakFlops() / 1e9;
}

void BM_Load(benchmark::State& state) {
  for (auto _ : state) Network();
  state.counters["loaded_mb"] = g_loaded_mb;
}
// One iteration, since Network() loads only once and further rounds would time a mere return.
// Registered first so that the load falls here in an unfiltered run.
BENCHMARK(BM_Load)->Iterations(1);
BENCHMARK(BM_FmaPeak)->Iterations(1);

void BM_NetworkSentences(benchmark::State& state) {
  std::vector<std::u32string_view> batch;
  // Each copy adds views of the same strings, so Arg(4) makes the batch four times as long without
  // more text in memory.
  for (int copy = 0; copy < state.range(0); ++copy) {
    for (const auto& s : Sentences()) batch.push_back(s);
  }
  RunBatch(state, quorl::network::FastKernels(), batch);
}
BENCHMARK(BM_NetworkSentences)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_NetworkOneSentenceAtATime(benchmark::State& state) {
  const quorl::LexicalNetwork& network = Network();
  size_t chars = 0;
  quorl::NetworkOutput output;
  for (auto _ : state) {
    for (const auto& s : Sentences()) {
      network.Run({s}, quorl::NetworkRequest(), &output);
      // Adds up across iterations, so the counter below needs no multiplication by
      // state.iterations(), unlike the total in RunBatch.
      chars += s.size();
    }
  }
  state.counters["chars_per_s"] = benchmark::Counter(static_cast<double>(chars), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NetworkOneSentenceAtATime)->Unit(benchmark::kMillisecond);

// One sentence of 100,000 characters: the chunked path for long input.
void BM_NetworkLongSentence(benchmark::State& state) {
  std::u32string text;
  while (text.size() < 100000) {
    for (const auto& s : Sentences()) text += s;
  }
  // The loop above stops at or past 100,000 characters; this cuts the excess for an exact length.
  text.resize(100000);
  RunBatch(state, quorl::network::FastKernels(), {text});
}
BENCHMARK(BM_NetworkLongSentence)->Unit(benchmark::kMillisecond);

void BM_NetworkReferenceKernels(benchmark::State& state) {
  // Takes sentences 0 to 39, so the fixture must hold at least 40 non-empty lines.
  std::vector<std::u32string_view> batch(Sentences().begin(), Sentences().begin() + 40);
  RunBatch(state, quorl::network::ReferenceKernels(), batch);
}
BENCHMARK(BM_NetworkReferenceKernels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
