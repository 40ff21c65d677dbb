// quorl_lexical: the lexical-analysis network's raw labels, one line of
// labels per line of input.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_dir.h"
#include "engine/core/encoding.h"
#include "engine/network/lexical_network.h"

namespace {

constexpr char kHelp[] =
    "usage: quorl_lexical [--help]\n"
    "\n"
    "Reads UTF-8 text from standard input, one sequence per line, and prints for\n"
    "each line the network's label of every character (after CRF decoding),\n"
    "separated by single spaces; an empty line gives an empty line.\n"
    "\n"
    "Lines end at a line feed; a carriage return just before it is dropped.\n"
    "A byte that starts no valid UTF-8 character counts as one character of its\n"
    "own, which the network reads as its unknown character, so that it still\n"
    "gets a label.\n"
    "\n"
    "The model is read from lac_small/ in the data folder: $QUORL_DATA_DIR when\n"
    "set, else the folder configured at build time. Exit status 0 on success,\n"
    "1 when the model cannot be loaded, 2 on a bad argument, 3 on a read or\n"
    "write error.\n";

// Lines are run in batches of about this many bytes.
constexpr size_t kBatchBytes = 1 << 16;

// Replaces out with one code point for each character the network is to label. An invalid byte
// becomes U+FFFD instead of being dropped, since a dropped one would leave the output a label
// short.
void Decode(std::string_view line, std::u32string* out) {
  out->clear();
  for (size_t pos = 0; pos < line.size();) {
    char32_t cp;
    pos += quorl::DecodeChar(line, pos, quorl::Encoding::kUtf8, &cp);
    out->push_back(cp == quorl::kInvalidChar ? U'\uFFFD' : cp);
  }
}

// Labels the batch in one run and prints one line per sequence. Rows offsets[s] to offsets[s + 1]
// belong to line s: lines of 3, 0 and 2 characters have offsets 0, 3, 3, 5, and the second prints
// just its line feed. False means a failed run or a short write, and main then exits with 3.
bool Flush(const quorl::LexicalNetwork& network, const std::vector<std::u32string>& lines) {
  // The views point into lines, which must stay unchanged until Run returns.
  std::vector<std::u32string_view> views(lines.begin(), lines.end());
  quorl::NetworkOutput output;
  if (network.Run(views, quorl::NetworkRequest(), &output) != quorl::Status::kOk) {
    std::fprintf(stderr, "quorl_lexical: out of memory\n");
    return false;
  }
  std::string text;
  for (size_t s = 0; s < lines.size(); ++s) {
    text.clear();
    for (size_t r = output.offsets[s]; r < output.offsets[s + 1]; ++r) {
      if (r > output.offsets[s]) text += ' ';
      text += network.labels().Name(output.labels[r]);
    }
    text += '\n';
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The first argument settles the run, since both branches return: help with 0, anything else
  // with 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    std::fprintf(stderr, "quorl_lexical: unknown argument %s (see --help)\n", argv[i]);
    return 2;
  }
  std::unique_ptr<const quorl::LexicalNetwork> network;
  std::string error;
  if (quorl::LexicalNetwork::Load(quorl::DataDir() + "/" + quorl::kLexicalNetworkFolder, &network,
                                  &error) != quorl::Status::kOk) {
    std::fprintf(stderr, "quorl_lexical: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::u32string> batch;
  size_t batch_bytes = 0;
  std::string line;
  bool at_end = false;
  while (!at_end) {
    line.clear();
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (c == EOF) {
      // getchar gives EOF for a read error too. An error ends the program here, without running
      // the lines still waiting in batch.
      if (std::ferror(stdin)) {
        std::fprintf(stderr, "quorl_lexical: cannot read standard input\n");
        return 3;
      }
      at_end = true;
      // Nothing after the last line feed is no line. Leaving the loop here still lets the flush
      // below print the waiting batch.
      if (line.empty()) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    batch.emplace_back();
    Decode(line, &batch.back());
    // The extra 1 stands for the line end, so that empty lines fill the batch too and a long run
    // of them cannot grow it without limit.
    batch_bytes += line.size() + 1;
    // Tested after the line was added, so a line is not split and a batch may pass the limit by
    // its last line.
    if (batch_bytes >= kBatchBytes) {
      if (!Flush(*network, batch)) return 3;
      batch.clear();
      batch_bytes = 0;
    }
  }
  if (!batch.empty() && !Flush(*network, batch)) return 3;
  // fwrite may leave text in the stream's buffer, so a failure to write the last of it shows up
  // first here.
  if (std::fflush(stdout) != 0) return 3;
  return 0;
}
