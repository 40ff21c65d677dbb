// Scores the library's GParser on a CoNLL-U file as the CoNLL 2018 shared
// task did (aligned F1 of words, UAS and LAS on universal labels), through
// the same passes a user's document goes through:
//   end to end: the sentence's text built into a document, then the passes
//   (SplitSentence, OSKEN, GParser) with the data folder's models;
//   gold words: a document holding the gold words, tagged as our segmenter
//   tags the sentence, saved and loaded back, then GParser.
//   quorl_parser_measure FILE.conllu [MODEL [DATA_DIR]]
// MODEL defaults to the data folder's zh_parser.qpm.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/algorithms/labels.h"
#include "engine/core/data_dir.h"
#include "engine/core/document.h"
#include "engine/core/text_import.h"
#include "engine/core/xml_store.h"
#include "engine/passes/pass_plan.h"
#include "engine/resources.h"
#include "tools/train_parser/aligned_score.h"
#include "tools/train_parser/treebank.h"

namespace {

using namespace quorl;

// The document's words with their heads and labels as one list, heads
// counted within the list (each sentence's root stays -1).
void Collect(const Document& document, std::vector<std::string>* texts, std::vector<int>* heads,
             std::vector<std::string>* labels) {
  for (int s = 0; s < document.sentence_count(); ++s) {
    const int base = static_cast<int>(texts->size());
    for (int i = 0; i < document.WordCountInSentence(s); ++i) {
      const int w = document.FirstWord(s) + i;
      texts->push_back(document.WordText(w));
      const std::optional<WordParse> parse = document.Parse(w);
      heads->push_back(!parse || parse->head < 0 ? -1 : base + parse->head);
      labels->push_back(parse && parse->label != nullptr ? parse->label : "");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: quorl_parser_measure FILE.conllu [MODEL [DATA_DIR]]\n");
    return 2;
  }
  std::vector<TreebankSentence> gold;
  std::string error;
  if (!ReadConllu(argv[1], &gold, &error)) {
    std::fprintf(stderr, "quorl_parser_measure: %s\n", error.c_str());
    return 1;
  }
  Resources::Sources sources = Resources::InFolder(argc > 3 ? argv[3] : DataDir());
  if (argc > 2) sources.parser_model = argv[2];
  const Resources resources(sources);
  const Lexicon* lexicon = resources.lexicon();
  if (lexicon == nullptr) {
    std::fprintf(stderr, "quorl_parser_measure: %s\n", resources.ErrorOf(DataSet::kLexicon).c_str());
    return 1;
  }
  const std::string saved = "quorl_parser_measure." + std::to_string(getpid()) + ".xml";
  AlignedCounts end_to_end, gold_words;
  for (TreebankSentence& sentence : gold) {
    std::vector<size_t> word_begins;
    const std::string text = SentenceText(sentence, &word_begins);
    const std::vector<SpanWord> expected = SpanWords(sentence.words, sentence.heads, sentence.labels);

    Document document;
    if (BuildFromText(text, Encoding::kUtf8, &document) != Status::kOk) continue;
    if (Status status = RunPass(Pass::kParser, document, resources); status != Status::kOk) {
      std::fprintf(stderr, "quorl_parser_measure: GParser: %s (%s)\n", StatusMessage(status),
                   MissingDataOf(Pass::kParser, document, resources).c_str());
      return 1;
    }
    std::vector<std::string> texts, labels;
    std::vector<int> heads;
    Collect(document, &texts, &heads, &labels);
    end_to_end.Add(expected, SpanWords(texts, heads, labels));

    ProjectTags(*lexicon, &sentence);
    Document words(Encoding::kUtf8);
    words.AddParagraph(text);
    words.AppendSentence(0, text);
    std::vector<std::string_view> views(sentence.words.begin(), sentence.words.end());
    words.SetWordTexts(0, views);
    for (size_t w = 0; w < sentence.words.size(); ++w) {
      words.SetPosId(static_cast<int>(w), words.Intern(sentence.tags[w]));
    }
    Document loaded;
    if (SaveXml(words, saved.c_str()) != Status::kOk || LoadXml(saved.c_str(), &loaded) != Status::kOk ||
        RunPass(Pass::kParser, loaded, resources) != Status::kOk) {
      std::fprintf(stderr, "quorl_parser_measure: a saved document did not load or parse\n");
      unlink(saved.c_str());
      return 1;
    }
    texts.clear();
    heads.clear();
    labels.clear();
    Collect(loaded, &texts, &heads, &labels);
    gold_words.Add(expected, SpanWords(texts, heads, labels));
  }
  unlink(saved.c_str());
  std::printf("%s: %zu sentences\n", argv[1], gold.size());
  std::printf("gold words  Words %.2f  UAS %.2f  LAS %.2f\n", gold_words.F1(gold_words.words),
              gold_words.F1(gold_words.uas), gold_words.F1(gold_words.las));
  std::printf("end to end  Words %.2f  UAS %.2f  LAS %.2f\n", end_to_end.F1(end_to_end.words),
              end_to_end.F1(end_to_end.uas), end_to_end.F1(end_to_end.las));
  return 0;
}
