// What the parser reads of a sentence and of a configuration: per-word
// attributes computed once, and the hashed feature templates over the
// configuration's stack, buffer and partial tree.
#ifndef QUORL_ENGINE_PARSER_PARSER_FEATURES_H_
#define QUORL_ENGINE_PARSER_PARSER_FEATURES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network/label_set.h"
#include "engine/parser/arc_eager.h"
#include "engine/algorithms/sentence_view.h"

namespace quorl {

// Bumped whenever a template changes, so that a model trained for other
// templates is refused rather than misread.
inline constexpr uint32_t kParserFeatureVersion = 4;
inline constexpr int kParserFeatureCount = 118;

// A word's attributes as hashes (1 stands for no word, 2 for the root).
struct ParserToken {
  uint32_t word;
  uint32_t jieba;   // jieba's tag
  uint32_t tag;     // the parser's own tag when it has a tagger, else jieba's
  uint32_t first;   // first and last character
  uint32_t last;
  uint32_t shape;   // length in characters (capped) and character class
  uint32_t prefix;  // first and last two characters (one for a word of one)
  uint32_t suffix;
  // What the lexical network says: the labels of the first and last
  // characters, and how its words meet this one (3 when it did not run).
  uint32_t net_first;
  uint32_t net_last;
  uint32_t net_bounds;
};

struct ParserInput {
  std::vector<ParserToken> tokens;
  // The words' characters end to end, and where each word's begin.
  std::u32string chars;
  std::vector<uint32_t> char_begins;
  // clause_marks[i]: clause-ending punctuation marks among words 0..i-1.
  std::vector<int32_t> clause_marks;
};

// Whether the word is made of punctuation only.
bool IsPunctuationWord(std::string_view text);

// Fills *input for the sentence, with jieba's tags as the parser's tags.
void BuildParserInput(const std::vector<TaggedWord>& words, ParserInput* input);

// The hash that stands for one of the tagger's tags.
uint32_t OwnTagHash(std::string_view tag_name);

// The network's label set as the features read it.
struct NetworkLabelInfo {
  std::vector<uint32_t> name_hashes;  // per label
  std::vector<uint8_t> begins;        // per label: whether it starts a word
};

// The label set's hashes and word starts.
NetworkLabelInfo NetworkLabels(const LabelSet& labels);

// Sets the network attributes of every word from one label per character of
// input->chars; labels outside info are read as none.
void SetNetworkAttributes(const uint8_t* char_labels, size_t count, const NetworkLabelInfo& info,
                          ParserInput* input);

// Replaces the parser's tags by the tagger's: tags[i] indexes tag_hashes.
void SetOwnTags(const std::vector<uint8_t>& tags, const std::vector<uint32_t>& tag_hashes,
                ParserInput* input);

// Writes kParserFeatureCount feature hashes (nonzero) for the configuration.
void ExtractParserFeatures(const ParserInput& input, const ArcEagerState& state, uint64_t* out);

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_PARSER_FEATURES_H_
