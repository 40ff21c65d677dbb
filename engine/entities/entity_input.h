// A sentence as the entity layer works on it: its characters in pieces of
// bounded length, the segmenter's words as character ranges, and the way
// back from character spans to BIOES tags on words.
#ifndef QUORL_ENGINE_ENTITIES_ENTITY_INPUT_H_
#define QUORL_ENGINE_ENTITIES_ENTITY_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/status.h"
#include "engine/entities/entity_features.h"
#include "engine/entities/entity_scorer.h"

namespace quorl {
struct EntitySentence;
}

namespace quorl::entities {

// Characters [first_char, first_char + chars.size()) of a sentence, cut
// between words, with the words (indices first_word...) that lie in it.
struct Piece {
  std::u32string chars;
  size_t first_char = 0;
  size_t first_word = 0;
  bool continues_word = false;  // the first word began in the piece before
  std::vector<uint32_t> word_begin, word_end;  // piece-relative characters
  std::vector<std::string_view> word_pos;
};

// The sentence's characters (an invalid byte is U+FFFD) cut into pieces of at
// most piece_chars characters between words (a longer word is a piece of its
// own, cut where it must be). kBadArgument when the words are out of order,
// overlap, leave the text or cut a character.
Status CutIntoPieces(const EntitySentence& sentence, size_t piece_chars, std::vector<Piece>* pieces);

// The piece's features' input (proper_nouns may be null).
FeatureSentence FeaturesInput(const Piece& piece, const uint8_t* labels, const LabelSet& label_set,
                              const ProperNouns* proper_nouns);
// One mask per character of the piece (EdgeMask).
std::vector<TagMask> EdgeMasks(const Piece& piece);

// A span of characters [begin, end) of one type; type kTypes is TIME.
struct Span {
  size_t begin, end, type;
};
inline constexpr size_t kTimeType = kTypes;

// The entities of a tag sequence (indices below kTags), as spans.
std::vector<Span> SpansOfTags(const uint8_t* tags, size_t n);

// BIOES tags (string literals) for words given as character ranges: each span
// takes the words wholly inside it; a span that takes none, or a word already
// taken by an earlier span, is dropped.
std::vector<const char*> WordTags(const std::vector<Span>& spans, const std::vector<uint32_t>& word_begin,
                                  const std::vector<uint32_t>& word_end);

}  // namespace quorl::entities

#endif  // QUORL_ENGINE_ENTITIES_ENTITY_INPUT_H_
