// Gold entity annotations for training and measuring the entity layer: the
// Universal NER IOB2 files and CoNLL-U files with ner= in MISC, read into
// sentences with their gold PER/LOC/ORG spans over characters.
#ifndef QUORL_TOOLS_ENTITY_CORPUS_ENTITY_CORPUS_H_
#define QUORL_TOOLS_ENTITY_CORPUS_ENTITY_CORPUS_H_

#include <string>
#include <vector>

#include "engine/entities/entity_input.h"

namespace quorl::entities {

struct GoldSentence {
  std::string text;          // UTF-8, as the "# text =" line gives it
  std::vector<Span> gold;    // PER/LOC/ORG spans over characters of text
};

// Reads an IOB2 file (index, word, label, ...) or a CoNLL-U file (ner= in
// the tenth column); the format is told by the columns. Words are found in
// the text in order (blanks between them skipped); a sentence whose words do
// not spell its text is dropped and counted in *dropped. False with *error
// when the file cannot be read or a label is malformed.
bool ReadGoldFile(const std::string& path, std::vector<GoldSentence>* sentences, size_t* dropped,
                  std::string* error);

// Strict span matching, per type and overall.
struct Score {
  size_t gold[kTypes + 1] = {}, predicted[kTypes + 1] = {}, correct[kTypes + 1] = {};  // [kTypes]: all
  void Add(const std::vector<Span>& gold_spans, const std::vector<Span>& predicted_spans);
  double Precision(size_t type) const;
  double Recall(size_t type) const;
  double F1(size_t type) const;
};

// The character spans of words tagged B-/I-/E-/S- PER, LOC or ORG (TIME and
// malformed runs ignored), given the words' character ranges.
std::vector<Span> SpansOfWordTags(const std::vector<const char*>& tags,
                                  const std::vector<uint32_t>& word_begin,
                                  const std::vector<uint32_t>& word_end);

}  // namespace quorl::entities

#endif  // QUORL_TOOLS_ENTITY_CORPUS_ENTITY_CORPUS_H_
