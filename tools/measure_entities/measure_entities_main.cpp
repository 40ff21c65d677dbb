// measure_entities: entity F1 (strict PER/LOC/ORG character spans) on a
// gold file, through the segmenter's words, for the rule tagger, the lexical
// network's own labels and the trained layer.
//
//   measure_entities GOLD_FILE MODEL
//
// GOLD_FILE is CoNLL-U with ner= in MISC (or IOB2) in simplified characters.
// The data folder is $QUORL_DATA_DIR or the configured one.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_dir.h"
#include "engine/core/encoding.h"
#include "engine/entities/entity_recognizer.h"
#include "engine/lexical/segmenter.h"
#include "engine/network/label_words.h"
#include "engine/algorithms/entity_tagger.h"
#include "tools/entity_corpus/entity_corpus.h"

namespace {

using namespace quorl;
using namespace quorl::entities;

// The leading figures are the ones Score gives for index kTypes. Those after the bar are for
// indices 0, 1 and 2, in the order PER, LOC, ORG that NetworkSpansWidened uses too, so the two
// must change together.
void Print(const char* name, const Score& s) {
  std::printf("%-16s F1 %.3f  P %.3f  R %.3f  | PER %.3f (P %.3f R %.3f)  LOC %.3f (P %.3f R %.3f)  "
              "ORG %.3f (P %.3f R %.3f)\n",
              name, s.F1(kTypes), s.Precision(kTypes), s.Recall(kTypes), s.F1(0), s.Precision(0),
              s.Recall(0), s.F1(1), s.Precision(1), s.Recall(1), s.F1(2), s.Precision(2), s.Recall(2));
}

// The network's PER/LOC/ORG spans widened to every word they touch: the
// other edge rule, measured against keeping the words wholly inside.
std::vector<Span> NetworkSpansWidened(const EntityRecognizer& recognizer, const std::string& text,
                                      const std::vector<uint32_t>& begin, const std::vector<uint32_t>& end) {
  // Labels come one per character, and begin and end are character offsets as well, so the text is
  // decoded to code points before anything is compared. begin and end run in parallel, one entry
  // per word, with end exclusive.
  std::u32string chars;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += DecodeChar(text, pos, Encoding::kUtf8, &cp);
    chars.push_back(cp);
  }
  NetworkOutput output;
  recognizer.network().Run({chars}, NetworkRequest(), &output);
  std::vector<Span> spans;
  // The batch holds one text, so its labels start at the front of output.labels and chars.size()
  // of them are read.
  for (const LabelWord& w : DecodeLabelEntities(output.labels.data(), chars.size(),
                                                recognizer.network().labels())) {
    // kTypes serves as "none of the three": a label with any other tag is skipped and adds no
    // span.
    const size_t type = w.tag == "PER" ? 0 : w.tag == "LOC" ? 1 : w.tag == "ORG" ? 2 : kTypes;
    if (type == kTypes) continue;
    size_t b = w.begin, e = w.end;
    // Widens over half-open ranges: a label on [3,5) with words [2,4) and [4,6) grows to [2,6),
    // while a word [5,7) only borders it and is left out. The test uses the label's own edges, not
    // the growing b and e, so one widening cannot pull in further words.
    for (size_t k = 0; k < begin.size(); ++k) {
      if (begin[k] < w.end && w.begin < end[k]) {
        b = std::min<size_t>(b, begin[k]);
        e = std::max<size_t>(e, end[k]);
      }
    }
    spans.push_back({b, e, type});
  }
  // Going through word tags and back puts these spans in the same form as the other rows, which
  // main also builds from one tag per word.
  return SpansOfWordTags(WordTags(spans, begin, end), begin, end);
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when the gold file, lexicon or recognizer cannot be
// loaded, and 0 once the table is printed.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: measure_entities GOLD_FILE MODEL\n");
    return 2;
  }
  std::string error;
  std::vector<GoldSentence> sentences;
  size_t dropped = 0;
  if (!ReadGoldFile(argv[1], &sentences, &dropped, &error)) {
    std::fprintf(stderr, "measure_entities: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<Lexicon> lexicon;
  Lexicon::Load(DataDir(), &lexicon, &error);
  std::unique_ptr<const EntityRecognizer> recognizer;
  // A null lexicon ends the test before the recognizer is loaded, so error still holds the
  // lexicon's message.
  if (!lexicon || EntityRecognizer::Load(DataDir(), argv[2], &recognizer,
                                         &error) != Status::kOk) {
    std::fprintf(stderr, "measure_entities: %s\n", error.c_str());
    return 1;
  }
  // Each score gets the same gold spans and the same segmentation, so the rows differ only in how
  // the words were tagged.
  Score rules, network, widened, trained, oracle;
  size_t gold_total = 0;
  for (const GoldSentence& s : sentences) {
    // Two views of the same tokens, index for index: words keeps byte offsets for the recognizer,
    // tagged keeps pieces of s.text for the rules.
    std::vector<EntityWord> words;
    std::vector<TaggedWord> tagged;
    for (const Token& t : lexicon->Segment(s.text, Encoding::kUtf8)) {
      words.push_back({t.begin, t.length, t.pos});
      tagged.push_back({std::string_view(s.text).substr(t.begin, t.length), t.pos});
    }
    // The words' character ranges.
    std::vector<uint32_t> char_at(s.text.size() + 1, 0), begin, end;
    // char_at turns a byte offset into a character index. Two three-byte characters give
    // 0,0,0,1,1,1 and a last entry of 2, so a word at bytes 3 to 6 becomes characters [1,2). The
    // extra entry is what a word ending at the end of the text looks up.
    uint32_t chars = 0;
    for (size_t pos = 0; pos < s.text.size();) {
      char32_t cp;
      const size_t len = DecodeChar(s.text, pos, Encoding::kUtf8, &cp);
      for (size_t k = 0; k < len; ++k) char_at[pos + k] = chars;
      pos += len;
      ++chars;
    }
    char_at[s.text.size()] = chars;
    for (const EntityWord& w : words) {
      begin.push_back(char_at[w.begin]);
      end.push_back(char_at[w.begin + w.length]);
    }
    rules.Add(s.gold, SpansOfWordTags(TagEntities(tagged), begin, end));
    std::vector<std::vector<const char*>> tags;
    // The sentence points at words, which must stay unchanged through both Tag calls. It is the
    // only one in its batch, hence tags[0].
    const EntitySentence sentence{s.text, &words};
    recognizer->Tag({sentence}, &tags, EntityRecognizer::Method::kNetworkLabels);
    network.Add(s.gold, SpansOfWordTags(tags[0], begin, end));
    widened.Add(s.gold, NetworkSpansWidened(*recognizer, s.text, begin, end));
    // tags is reused here, which works because the network's labels have already been scored.
    recognizer->Tag({sentence}, &tags, EntityRecognizer::Method::kTrained);
    trained.Add(s.gold, SpansOfWordTags(tags[0], begin, end));
    // The best any tagging of these words can do: gold spans on word edges.
    oracle.Add(s.gold, SpansOfWordTags(WordTags(s.gold, begin, end), begin, end));
    gold_total += s.gold.size();
  }
  std::printf("%s: %zu sentences (%zu dropped), %zu gold entities\n", argv[1], sentences.size(), dropped,
              gold_total);
  Print("rules", rules);
  Print("network labels", network);
  Print("  (widened)", widened);
  Print("trained layer", trained);
  Print("(gold on words)", oracle);
  return 0;
}
