/*
 * Cuts a sentence's characters into bounded pieces and carries results back to words.
 * CutIntoPieces checks the words' byte ranges and rewrites them as character ranges relative to
 * each piece; FeaturesInput and EdgeMasks then present a piece to the feature extractor and the
 * tag decoder. After decoding, SpansOfTags turns character tags into spans, and WordTags lays
 * those on the piece's words. Ranges are half-open throughout.
 */
#include "engine/entities/entity_input.h"

#include <algorithm>

#include "engine/core/encoding.h"
#include "engine/entities/entity_recognizer.h"

namespace quorl::entities {

Status CutIntoPieces(const EntitySentence& sentence, size_t piece_chars, std::vector<Piece>* pieces) {
  pieces->clear();
  const std::string_view text = sentence.text;
  // Character index of every byte that starts a character, kNone elsewhere.
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  // One slot more than the text has bytes, so that a word ending with the text finds its end too.
  std::vector<uint32_t> char_at(text.size() + 1, kNone);
  std::u32string chars;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    char_at[pos] = static_cast<uint32_t>(chars.size());
    pos += DecodeChar(text, pos, Encoding::kUtf8, &cp);
    chars.push_back(cp == kInvalidChar ? U'\uFFFD' : cp);
  }
  char_at[text.size()] = static_cast<uint32_t>(chars.size());
  const std::vector<EntityWord>& words = *sentence.words;
  std::vector<uint32_t> begin(words.size()), end(words.size());
  uint64_t last_end = 0;
  for (size_t w = 0; w < words.size(); ++w) {
    const uint64_t b = words[w].begin, e = uint64_t{words[w].begin} + words[w].length;
    // The range tests stand before the char_at lookups, which would otherwise read past the
    // vector.
    if (b < last_end || e > text.size() || e <= b || char_at[b] == kNone || char_at[e] == kNone) {
      return Status::kBadArgument;
    }
    begin[w] = char_at[b];
    end[w] = char_at[e];
    last_end = e;
  }
  if (piece_chars == 0) piece_chars = 1;
  size_t w = 0, at = 0;
  while (at < chars.size()) {
    Piece piece;
    piece.first_char = at;
    piece.first_word = w;
    piece.continues_word = w < words.size() && begin[w] < at;
    // With pieces of 4 and words [0, 3) and [3, 6), the second word crosses 4, so the cut moves
    // back to 3. A lone word [0, 10) is instead cut into pieces of 4, 4 and 2.
    size_t stop = std::min(chars.size(), at + piece_chars);
    // Cut before the first word that would cross the limit, unless it starts
    // the piece (a word longer than a piece is cut where it must be).
    for (size_t k = w; k < words.size(); ++k) {
      if (end[k] > stop) {
        if (std::max<size_t>(begin[k], at) > at) stop = std::min<size_t>(stop, begin[k]);
        break;
      }
    }
    while (w < words.size()) {
      const size_t b = std::max<size_t>(begin[w], at), e = end[w];
      if (b >= stop) break;
      piece.word_begin.push_back(static_cast<uint32_t>(b - at));
      piece.word_end.push_back(static_cast<uint32_t>(std::min(e, stop) - at));
      piece.word_pos.push_back(words[w].pos);
      // A word that goes on past the cut stays current, so the next piece starts with its
      // remainder and sets continues_word.
      if (e > stop) break;
      ++w;
    }
    piece.chars = chars.substr(at, stop - at);
    pieces->push_back(std::move(piece));
    at = stop;
  }
  return Status::kOk;
}

FeatureSentence FeaturesInput(const Piece& piece, const uint8_t* labels, const LabelSet& label_set,
                              const ProperNouns* proper_nouns) {
  FeatureSentence s;
  s.proper_nouns = proper_nouns;
  // The result points into the piece and the labels, so both must outlive it.
  s.chars = piece.chars.data();
  s.length = piece.chars.size();
  s.labels = labels;
  s.label_set = &label_set;
  s.word_begin = piece.word_begin;
  s.word_end = piece.word_end;
  s.word_pos = piece.word_pos;
  return s;
}

std::vector<TagMask> EdgeMasks(const Piece& piece) {
  const size_t n = piece.chars.size();
  std::vector<uint8_t> in_word(n, 0), starts(n, 0), ends(n, 0);
  for (size_t w = 0; w < piece.word_begin.size(); ++w) {
    const uint32_t b = piece.word_begin[w], e = piece.word_end[w];
    if (b >= e || e > n) continue;
    for (uint32_t t = b; t < e; ++t) in_word[t] = 1;
    // The edges are those of the piece's own ranges, so a word cut in two counts as starting and
    // ending in each piece.
    starts[b] = 1;
    ends[e - 1] = 1;
  }
  std::vector<TagMask> masks(n);
  for (size_t t = 0; t < n; ++t) masks[t] = EdgeMask(in_word[t], starts[t], ends[t]);
  return masks;
}

std::vector<Span> SpansOfTags(const uint8_t* tags, size_t n) {
  std::vector<Span> spans;
  // The value n stands for no open span. A longer span is made only when an end tag meets an open
  // begin of its own type; a begin without such an end leaves nothing.
  size_t open = n;
  for (size_t t = 0; t < n; ++t) {
    const size_t tag = tags[t];
    if (tag == kOutside || tag >= kTags) {
      open = n;
      continue;
    }
    const Part part = PartOf(tag);
    if (part == kSingle) {
      spans.push_back({t, t + 1, TypeOf(tag)});
      open = n;
    } else if (part == kBegin) {
      open = t;
    } else if (part == kEnd && open < n && TypeOf(tags[open]) == TypeOf(tag)) {
      spans.push_back({open, t + 1, TypeOf(tag)});
      open = n;
    }
  }
  return spans;
}

std::vector<const char*> WordTags(const std::vector<Span>& spans, const std::vector<uint32_t>& word_begin,
                                  const std::vector<uint32_t>& word_end) {
  static const char* const kNames[kTypes + 1][4] = {
      {"B-PER", "I-PER", "E-PER", "S-PER"},
      {"B-LOC", "I-LOC", "E-LOC", "S-LOC"},
      {"B-ORG", "I-ORG", "E-ORG", "S-ORG"},
      {"B-TIME", "I-TIME", "E-TIME", "S-TIME"},
  };
  const size_t count = word_begin.size();
  std::vector<const char*> tags(count, "O");
  for (const Span& span : spans) {
    // Words are in order: the first one starting inside the span, and the
    // run of those ending inside it.
    const size_t first = static_cast<size_t>(
        std::lower_bound(word_begin.begin(), word_begin.end(), span.begin) - word_begin.begin());
    // With words [0, 2), [2, 4), [4, 7) and the span [1, 4), first is 1 and last stops at 2, so
    // only the middle word is taken.
    size_t last = first;
    while (last < count && word_end[last] <= span.end) ++last;
    if (last == first) continue;
    bool free = true;
    // Among the tags written here only "O" starts with that letter, so the first character tells
    // whether a word is free.
    for (size_t w = first; w < last; ++w) free = free && tags[w][0] == 'O';
    if (!free) continue;
    if (last - first == 1) {
      tags[first] = kNames[span.type][kSingle];
      continue;
    }
    tags[first] = kNames[span.type][kBegin];
    for (size_t w = first + 1; w + 1 < last; ++w) tags[w] = kNames[span.type][kInside];
    tags[last - 1] = kNames[span.type][kEnd];
  }
  return tags;
}

}  // namespace quorl::entities
