// Times the segmenter: loading the data, and segmenting whole files
// paragraph by paragraph, as the library's OSKEN pass does.
//
//   osken_throughput [--data DIR] [--encoding gbk|utf-8] [--no-cache]
//                    [--repeat N] [FILE...]
//
// Prints one line per figure, "name value ...", for bench/osken_vs_jieba.sh
// and bench/osken_vs_peers.sh:
//   key_ms MS                    reading and hashing the data files, which
//                                every Load does to check its compiled copy
//   load_ms MS cache on|off      the Load call, first in this process
//   loaded_data_mb MB            resident memory the Load call added
//   file PATH bytes B tokens T seconds S mb_per_s R   (best of N runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "engine/core/encoding.h"
#include "engine/lexical/data_files.h"
#include "engine/lexical/segmenter.h"

namespace {

using quorl::bench::ResidentMegabytes;
using quorl::bench::Seconds;

int Usage() {
  std::fprintf(stderr,
               "usage: osken_throughput [--data DIR] [--encoding gbk|utf-8] [--no-cache] "
               "[--repeat N] [FILE...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* env_dir = std::getenv("QUORL_DATA_DIR");
  std::string data_dir =
      env_dir != nullptr && env_dir[0] != '\0' ? env_dir : QUORL_INSTALLED_DATA_DIR;
  quorl::Encoding encoding = quorl::Encoding::kGbk;
  quorl::Lexicon::LoadOptions options;
  int repeat = 3;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      data_dir = argv[++i];
    } else if (arg == "--encoding" && i + 1 < argc) {
      std::string name = argv[++i];
      if (name != "gbk" && name != "utf-8") return Usage();
      encoding = name == "gbk" ? quorl::Encoding::kGbk : quorl::Encoding::kUtf8;
    } else if (arg == "--no-cache") {
      options.use_cache = false;
    } else if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }

  {
    uint64_t key;
    std::string error;
    const auto key_start = std::chrono::steady_clock::now();
    if (quorl::lexical::KeyDataFiles(data_dir, &key, &error) == quorl::Status::kOk) {
      std::printf("key_ms %.1f\n", 1000 * Seconds(key_start));
    }
  }
  const double rss_before = ResidentMegabytes();
  const auto load_start = std::chrono::steady_clock::now();
  std::string error;
  std::unique_ptr<quorl::Lexicon> lexicon;
  const quorl::Status loaded = quorl::Lexicon::Load(data_dir, options, &lexicon, &error);
  const double load_seconds = Seconds(load_start);
  if (loaded != quorl::Status::kOk) {
    std::fprintf(stderr, "osken_throughput: %s\n", error.c_str());
    return 1;
  }
  std::printf("load_ms %.1f cache %s\n", 1000 * load_seconds, options.use_cache ? "on" : "off");
  std::printf("loaded_data_mb %.1f\n", ResidentMegabytes() - rss_before);

  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "osken_throughput: cannot read %s\n", file.c_str());
      return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    double best = 0;
    size_t tokens = 0;
    for (int run = 0; run < repeat; ++run) {
      tokens = 0;
      const auto start = std::chrono::steady_clock::now();
      for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        tokens += lexicon->Segment(std::string_view(text).substr(pos, end - pos), encoding).size();
        pos = end;
      }
      const double seconds = Seconds(start);
      if (run == 0 || seconds < best) best = seconds;
    }
    std::printf("file %s bytes %zu tokens %zu seconds %.4f mb_per_s %.2f\n", file.c_str(),
                text.size(), tokens, best, static_cast<double>(text.size()) / 1e6 / best);
  }
  return 0;
}
