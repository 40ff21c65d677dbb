// quorl_parser_arcs: what the graph parser read and decided for each line of
// input, printed for tests/parser/arc_scorer_reference.py to recompute from
// the model file alone.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_dir.h"
#include "engine/core/encoding.h"
#include "engine/lexical/segmenter.h"
#include "engine/network/lexical_network.h"
#include "engine/parser/learned_parser.h"
#include "engine/parser/parser_features.h"
#include "engine/parser/parser_model.h"

namespace {

constexpr char kHelp[] =
    "usage: quorl_parser_arcs --model MODEL [--data DIR]\n"
    "\n"
    "Reads UTF-8 text from standard input, one sentence per line, cuts it into\n"
    "words with the segmenter, parses it with the model's graph parser and\n"
    "prints, per line the graph parser took (the others count in the last line):\n"
    "  sentence N C            N words of C characters in all\n"
    "  begins B0 .. BN         where each word's characters begin, then C\n"
    "  last F ..               the network's last layer, C x 256 floats (when read)\n"
    "  first F ..              its first layer, the same way (when read)\n"
    "  rows R ..               N x slots embedding rows, word by word\n"
    "  guide H ..              the transition parser's heads given the bonus\n"
    "                          (-1 the root; only when the bonus is above 0)\n"
    "  scores S ..             N x (N + 1) arc scores as decoding read them:\n"
    "                          [dependent][head], the root last, normalised to\n"
    "                          log-probabilities and the bonus added (-inf: self)\n"
    "  heads H ..              the heads chosen (-1 the root)\n"
    "  labels L ..             their labels, as the model names them\n"
    "and at the end \"skipped K\". Floats as %.9g. The model must have a scorer\n"
    "and use the lexical network. Data folder: --data, else $QUORL_DATA_DIR or\n"
    "the configured one.\n";

// Nine significant digits are enough for a float to be read back to exactly the same value, so the
// reference can compare without loss from printing.
void PrintFloats(const char* name, const float* values, size_t count) {
  std::printf("%s", name);
  for (size_t i = 0; i < count; ++i) std::printf(" %.9g", static_cast<double>(values[i]));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorl;
  std::string model_path, data_dir = DataDir();
  for (int i = 1; i < argc; ++i) {
    // An option given last without its value fails the i + 1 test and ends in the usage text with
    // exit code 2, like an unknown argument.
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if ((arg == "--model" || arg == "--data") && i + 1 < argc) {
      (arg == "--model" ? model_path : data_dir) = argv[++i];
    } else {
      std::fputs(kHelp, stderr);
      return 2;
    }
  }
  if (model_path.empty()) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  std::string error;
  std::unique_ptr<ParserModel> model;
  if (ParserModel::Load(model_path, &model, &error) != Status::kOk) {
    std::fprintf(stderr, "quorl_parser_arcs: %s\n", error.c_str());
    return 1;
  }
  // Both are needed: the scorer supplies the activations printed below, and the network supplies
  // the character states they are computed from.
  if (model->scorer() == nullptr || !model->uses_network()) {
    std::fprintf(stderr, "quorl_parser_arcs: %s has no graph parser over the network\n",
                 model_path.c_str());
    return 1;
  }
  std::unique_ptr<Lexicon> lexicon;
  std::unique_ptr<const LexicalNetwork> network;
  // The lexicon is loaded first and a failure stops the condition there, so error holds the
  // message of the load that failed.
  if (Lexicon::Load(data_dir, &lexicon, &error) != Status::kOk ||
      LexicalNetwork::Load(data_dir + "/" + kLexicalNetworkFolder, &network, &error) !=
          Status::kOk) {
    std::fprintf(stderr, "quorl_parser_arcs: %s\n", error.c_str());
    return 1;
  }
  const ArcScorer& scorer = *model->scorer();
  LearnedParser parser(*model, network.get());
  ParserInput input;
  NetworkOutput output;
  std::vector<Dependency> parse;
  long skipped = 0;
  std::string line;
  // An int, not a char, so that EOF stays distinct from the byte 0xFF.
  int c;
  bool more = true;
  while (more) {
    line.clear();
    while ((c = std::getchar()) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    // A last line without a newline is still parsed, and the loop ends after it. When the input
    // ends with a newline, the empty remainder is dropped by the next test instead of counting as
    // a skipped sentence.
    more = c != EOF;
    if (!more && line.empty()) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<TaggedWord> words;
    for (const Token& t : lexicon->Segment(line, Encoding::kUtf8)) {
      // The word texts are views into line, so line must not change until this sentence has been
      // parsed and printed.
      words.push_back({std::string_view(line).substr(t.begin, t.length), t.pos});
    }
    // The network run here rather than inside Parse, so that its states can be printed.
    BuildParserInput(words, &input);
    // With no words, or when the network run fails, rows keeps its defaults and Parse is still
    // called. Whether the line is printed then depends on used_graph() alone.
    NetworkRows rows;
    if (!words.empty() &&
        network->Run({input.chars}, parser.network_request(), &output) == Status::kOk) {
      rows.labels = output.labels.data();
      // A layer that was not returned is passed as a null pointer, because data() of an empty
      // vector need not be null.
      rows.states = output.states.empty() ? nullptr : output.states.data();
      rows.first_states = output.first_states.empty() ? nullptr : output.first_states.data();
      rows.count = output.labels.size();
    }
    parser.Parse(words, rows, &parse);
    // Nothing has been printed for this line yet, so a skipped line leaves no partial record in
    // the output, only its share of the final count.
    if (!parser.used_graph()) {
      ++skipped;
      continue;
    }
    // The network gives one label per character, so the label count serves as C, the number of
    // state rows printed below.
    const size_t n = words.size(), chars = rows.count;
    const ArcActivations& act = parser.graph_activations();
    std::printf("sentence %zu %zu\nbegins", n, chars);
    for (uint32_t b : input.char_begins) std::printf(" %u", b);
    std::printf("\n");
    // The layers field is a set of bits, so a model may print either layer or both. Each test also
    // keeps the unread layer's pointer, which may be null, from being read.
    if (scorer.shape.layers & kLastLayer) PrintFloats("last", rows.states, chars * kNetworkStateWidth);
    if (scorer.shape.layers & kFirstLayer) {
      PrintFloats("first", rows.first_states, chars * kNetworkStateWidth);
    }
    std::printf("rows");
    for (uint32_t r : act.rows) std::printf(" %u", r);
    std::printf("\n");
    // The guide heads are printed only when the bonus is above zero, so a reader of the output
    // must treat this line as optional.
    if (parser.transition_bonus() > 0.0f) {
      std::printf("guide");
      for (const Dependency& d : parser.transition_heads()) std::printf(" %d", d.head);
      std::printf("\n");
    }
    PrintFloats("scores", act.scores.data(), act.scores.size());
    std::printf("heads");
    for (const Dependency& d : parse) std::printf(" %d", d.head);
    std::printf("\nlabels");
    for (const Dependency& d : parse) {
      // The parse holds a label value while the output needs the model's own name for it, so the
      // value is looked up among the model's labels. A word with no label, or with one the model
      // does not list, prints as a question mark, which keeps one field per word.
      int label = -1;
      for (int l = 0; l < model->label_count() && d.label; ++l) {
        if (model->label_value(l) == *d.label) label = l;
      }
      std::printf(" %s", label < 0 ? "?" : model->label(label));
    }
    std::printf("\n");
  }
  // Printed even when it is zero, so its presence shows that the input was read to the end.
  std::printf("skipped %ld\n", skipped);
  return 0;
}
