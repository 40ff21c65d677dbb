// quorl_entities: named entities of each line of input, over the segmenter's
// words, from the trained entity layer.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_dir.h"
#include "engine/core/encoding.h"
#include "engine/entities/entity_input.h"
#include "engine/entities/entity_recognizer.h"
#include "engine/lexical/segmenter.h"

namespace {

constexpr char kHelp[] =
    "usage: quorl_entities [--network] [--dump] MODEL\n"
    "\n"
    "Reads UTF-8 text from standard input, one sentence per line, segments it\n"
    "and prints its words with their entity tags (word/TAG, TAG one of O,\n"
    "B-/I-/E-/S- with PER, LOC, ORG or TIME), separated by single spaces.\n"
    "MODEL is the trained layer (models/entities_gsd.qent). --network tags\n"
    "with the lexical network's own labels instead. --dump prints, before each\n"
    "line's words, a line \"words B,E B,E ...\" (character ranges) and a line\n"
    "\"features R R ...\" (the feature table's rows, as many per character as\n"
    "the model has templates), for the tests' recomputation. Data folder:\n"
    "$QUORL_DATA_DIR or the configured one.\n"
    "A line that is not UTF-8 is tagged with its bad bytes read as U+FFFD.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace quorl;
  bool dump = false, network_only = false;
  const char* model = nullptr;
  // An argument that does not start with '-' is taken as the model if none was given yet. A second
  // such argument falls through to the last branch, as an unknown option does, and ends with
  // status 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--dump") == 0) {
      dump = true;
    } else if (std::strcmp(argv[i], "--network") == 0) {
      network_only = true;
    } else if (model == nullptr && argv[i][0] != '-') {
      model = argv[i];
    } else {
      std::fputs(kHelp, stderr);
      return 2;
    }
  }
  if (model == nullptr) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  std::string error;
  std::unique_ptr<Lexicon> lexicon;
  // A failed load shows as a lexicon still null, which the next condition tests before it loads
  // the recogniser. Both loads share error, so one message serves for either.
  Lexicon::Load(DataDir(), &lexicon, &error);
  std::unique_ptr<const EntityRecognizer> recognizer;
  if (!lexicon ||
      EntityRecognizer::Load(DataDir(), model, &recognizer, &error) !=
          Status::kOk) {
    std::fprintf(stderr, "quorl_entities: %s\n", error.c_str());
    return 1;
  }
  std::string line;
  // An int, not a char, so that EOF stays distinct from the byte 0xFF.
  int c;
  bool more = true;
  while (more) {
    line.clear();
    while ((c = std::getchar()) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    more = c != EOF;
    // A last line without a line feed is still tagged, while the end right after a line feed adds
    // no line: "a\nb" gives two lines and "a\n" one.
    if (!more && line.empty()) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<EntityWord> words;
    for (const Token& t : lexicon->Segment(line, Encoding::kUtf8)) words.push_back({t.begin, t.length, t.pos});
    // The sentence points at words, so the vector must stay alive and unchanged until Tag has
    // returned. The words' begin and length are byte positions in line, as the printing below uses
    // them.
    const EntitySentence sentence{line, &words};
    if (dump) {
      std::vector<entities::Piece> pieces;
      entities::CutIntoPieces(sentence, EntityRecognizer::kPieceChars, &pieces);
      std::string text = "words";
      for (const entities::Piece& p : pieces) {
        for (size_t w = 0; w < p.word_begin.size(); ++w) {
          // Word ranges count from their piece's start, and first_char moves them to the line's
          // count. In a piece starting at character 500, the word 2,4 is printed as 502,504.
          text += ' ' + std::to_string(p.first_char + p.word_begin[w]) + ',' +
                  std::to_string(p.first_char + p.word_end[w]);
        }
      }
      text += "\nfeatures";
      NetworkOutput output;
      for (const entities::Piece& p : pieces) {
        // Run on one piece at a time, so the piece's labels start at the front of output.labels
        // and need no offset.
        recognizer->network().Run({p.chars}, NetworkRequest(), &output);
        std::vector<uint32_t> rows;
        // The trainer's own extraction, given this model's buckets and templates, so that the rows
        // printed index this model's table.
        entities::ExtractFeatures(
            entities::FeaturesInput(p, output.labels.data(), recognizer->network().labels(),
                                    recognizer->proper_nouns()),
            recognizer->model().buckets, recognizer->model().templates, &rows);
        for (uint32_t r : rows) text += ' ' + std::to_string(r);
      }
      std::printf("%s\n", text.c_str());
    }
    std::vector<std::vector<const char*>> tags;
    // A batch of one sentence, which is why the loop below reads tags[0], with one tag per word.
    if (recognizer->Tag({sentence}, &tags,
                        network_only ? EntityRecognizer::Method::kNetworkLabels
                                     : EntityRecognizer::Method::kTrained) != Status::kOk) {
      std::fprintf(stderr, "quorl_entities: cannot tag a line\n");
      return 1;
    }
    std::string out;
    for (size_t w = 0; w < words.size(); ++w) {
      if (w > 0) out += ' ';
      // The word is copied from the line's own bytes, so a malformed byte is printed as it came,
      // whatever character the tagger read for it. Without words the loop adds nothing and an
      // empty line is printed, which keeps output and input lines in step.
      out.append(line, words[w].begin, words[w].length);
      out += '/';
      out += tags[0][w];
    }
    std::printf("%s\n", out.c_str());
  }
  return 0;
}
