// Treebank sentences as the trainer and the measure read them from CoNLL-U
// files, and the views of them the parser is trained and scored on.
#ifndef QUORL_TOOLS_TRAIN_PARSER_TREEBANK_H_
#define QUORL_TOOLS_TRAIN_PARSER_TREEBANK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lexical/segmenter.h"
#include "engine/network/lexical_network.h"

namespace quorl {

struct TreebankSentence {
  std::vector<std::string> words;
  std::vector<std::string> upos;
  std::vector<std::string> labels;
  std::vector<int> heads;          // -1 for the root
  std::vector<bool> space_after;
  std::vector<std::string> tags;   // jieba's tags, as our segmenter would give them
  std::vector<uint8_t> char_labels;  // the lexical network's, one per character; may be empty
  // The network's last and first layer states, 256 floats per character, when asked for.
  std::vector<float> char_states;
  std::vector<float> char_first_states;
};

// Reads sentences of gold words from a Universal NER file (columns: index,
// word, entity label, -, -): words only, no tree. False with *error naming
// the file and line when it is unreadable or malformed.
bool ReadWordsOnly(const std::string& path, std::vector<TreebankSentence>* sentences,
                   std::string* error);

// Reads the basic trees of a CoNLL-U file (multi-word tokens and empty nodes
// are skipped). False with *error naming the file and line when it is
// unreadable or a tree is malformed.
bool ReadConllu(const std::string& path, std::vector<TreebankSentence>* sentences,
                std::string* error);

// The sentence's text: its words, with a space where the file says so.
std::string SentenceText(const TreebankSentence& sentence, std::vector<size_t>* word_begins);

// Brings the conventions of the other Chinese treebanks closer to GSD's:
// noun compounds as nmod, localizers as case, particles of verb phrases as
// mark, temporal obliques as nmod:tmod, clause-linking adverbs as mark.
void HarmoniseWithGsd(TreebankSentence* sentence);

// Tags the gold words the way the parser will see them: the text segmented
// by our segmenter, and each word given the tag of the segment holding its
// last character.
void ProjectTags(const Lexicon& lexicon, TreebankSentence* sentence);

// The same sentence over our segmenter's words, with the gold tree carried
// over (each segment headed by its gold word nearest the top of the tree).
// False when the carried tree would not be a tree.
bool SegmenterView(const Lexicon& lexicon, const TreebankSentence& gold, TreebankSentence* view);

// Fills each sentence's char_labels with the network's labels of its words'
// characters end to end. False when the network fails.
bool LabelCharacters(const LexicalNetwork& network, const std::vector<TreebankSentence*>& sentences);

// The same, and the states of the layers asked for (kLastLayer,
// kFirstLayer bits) into char_states and char_first_states, computed with
// the baseline kernels so that training gives the same bytes on any x86-64.
bool RunNetwork(const LexicalNetwork& network, const std::vector<TreebankSentence*>& sentences,
                uint32_t layers);

}  // namespace quorl

#endif  // QUORL_TOOLS_TRAIN_PARSER_TREEBANK_H_
