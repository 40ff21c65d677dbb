/*
 * Turns the library's count-then-fill calls into vectors the caller owns. Each public overload
 * passes its indices to one of two templates: FillFromSentence for one array per sentence,
 * FillArguments for the two parallel arrays of a word. The texts stored are pointers into the
 * current document, so the vectors must be read before that document is replaced or cleared.
 */
#include "analysis/sentence_vectors.h"

#include <cstddef>

namespace KAVRO {
namespace {

// The library writes exactly `count` elements, so the vector is sized before
// its address is taken: data() then always designates real elements, also
// when the vector arrived empty. The fill's status is deliberately ignored;
// elements it did not write stay null or zero from the resize.
template <typename T, typename... Index>
int FillFromSentence(std::vector<T>& out, int (*fill)(T*, int, Index...), Index... at) {
  // resize zeroes just the elements it adds; without the clear, a reused vector would keep old
  // pointers wherever the fill writes nothing.
  out.clear();
  // An index out of range counts 0, so the vector stays empty and fill is not called.
  const int count = CountWordInSentence(at...);
  if (count > 0) {
    out.resize(static_cast<std::size_t>(count));
    fill(out.data(), count, at...);
  }
  return 0;
}

// An argument left unwritten shows as a null type with span 0 to 0. That is also a valid span of
// the first word, so the null type is what tells them apart.
template <typename... Index>
int FillArguments(TextVector& types, std::vector<ArgSpan>& spans, Index... at) {
  types.clear();
  spans.clear();
  const int count = CountPredArgToWord(at...);
  if (count > 0) {
    types.resize(static_cast<std::size_t>(count));
    spans.resize(static_cast<std::size_t>(count));
    _GetPredArgToWord(types.data(), spans.data(), count, at...);
  }
  return 0;
}

}  // namespace

// The name after & stands for two overloads; the number of indices passed, one here and two below,
// selects the matching one.
int GetWordsFromSentence(TextVector& words, int s) {
  return FillFromSentence(words, &_GetWordsFromSentence, s);
}
int GetWordsFromSentence(TextVector& words, int p, int s) {
  return FillFromSentence(words, &_GetWordsFromSentence, p, s);
}
int GetPOSsFromSentence(TextVector& tags, int s) {
  return FillFromSentence(tags, &_GetPOSsFromSentence, s);
}
int GetPOSsFromSentence(TextVector& tags, int p, int s) {
  return FillFromSentence(tags, &_GetPOSsFromSentence, p, s);
}
int GetNEsFromSentence(TextVector& tags, int s) {
  return FillFromSentence(tags, &_GetNEsFromSentence, s);
}
int GetNEsFromSentence(TextVector& tags, int p, int s) {
  return FillFromSentence(tags, &_GetNEsFromSentence, p, s);
}
int GetWSDsFromSentence(TextVector& senses, int s) {
  return FillFromSentence(senses, &_GetWSDsFromSentence, s);
}
int GetWSDsFromSentence(TextVector& senses, int p, int s) {
  return FillFromSentence(senses, &_GetWSDsFromSentence, p, s);
}
int GetWSDExplainsFromSentence(TextVector& explains, int s) {
  return FillFromSentence(explains, &_GetWSDExplainsFromSentence, s);
}
int GetWSDExplainsFromSentence(TextVector& explains, int p, int s) {
  return FillFromSentence(explains, &_GetWSDExplainsFromSentence, p, s);
}
int GetParsesFromSentence(std::vector<ParsePair>& parses, int s) {
  return FillFromSentence(parses, &_GetParsesFromSentence, s);
}
int GetParsesFromSentence(std::vector<ParsePair>& parses, int p, int s) {
  return FillFromSentence(parses, &_GetParsesFromSentence, p, s);
}

// All indices are plain ints, so swapping s and w would still compile but address another word.
int GetPredArgToWord(TextVector& types, std::vector<ArgSpan>& spans, int w) {
  return FillArguments(types, spans, w);
}
int GetPredArgToWord(TextVector& types, std::vector<ArgSpan>& spans, int s, int w) {
  return FillArguments(types, spans, s, w);
}
int GetPredArgToWord(TextVector& types, std::vector<ArgSpan>& spans, int p, int s, int w) {
  return FillArguments(types, spans, p, s, w);
}

}  // namespace KAVRO
