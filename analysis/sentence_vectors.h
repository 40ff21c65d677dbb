// Sentence vector adapters: fetch a whole sentence's results (or a word's
// semantic arguments) into caller-owned vectors, hiding the library's
// count-then-fill array protocol. They run in the calling program.
#ifndef QUORL_ANALYSIS_SENTENCE_VECTORS_H_
#define QUORL_ANALYSIS_SENTENCE_VECTORS_H_

#include <vector>

#include "analysis/quorl_dll.h"

namespace KAVRO {

// Library texts, owned by the library and valid until its document changes.
using TextVector = std::vector<const char*>;

// Each adapter empties its vector(s), asks the count once and, for a count
// above 0, sizes the vector(s) to it and has the library fill them. Element i
// belongs to word i of the sentence (argument i of the word). Always 0.
int GetWordsFromSentence(TextVector& words, int s);
int GetWordsFromSentence(TextVector& words, int p, int s);
int GetPOSsFromSentence(TextVector& tags, int s);
int GetPOSsFromSentence(TextVector& tags, int p, int s);
int GetNEsFromSentence(TextVector& tags, int s);
int GetNEsFromSentence(TextVector& tags, int p, int s);
int GetWSDsFromSentence(TextVector& senses, int s);
int GetWSDsFromSentence(TextVector& senses, int p, int s);
int GetWSDExplainsFromSentence(TextVector& explains, int s);
int GetWSDExplainsFromSentence(TextVector& explains, int p, int s);
int GetParsesFromSentence(std::vector<ParsePair>& parses, int s);
int GetParsesFromSentence(std::vector<ParsePair>& parses, int p, int s);

// A word's arguments: types[j] and spans[j] describe argument j; both
// vectors always come back with the same size. Always 0.
int GetPredArgToWord(TextVector& types, std::vector<ArgSpan>& spans, int w);
int GetPredArgToWord(TextVector& types, std::vector<ArgSpan>& spans, int s, int w);
int GetPredArgToWord(TextVector& types, std::vector<ArgSpan>& spans, int p, int s, int w);

}  // namespace KAVRO

#endif  // QUORL_ANALYSIS_SENTENCE_VECTORS_H_
