// The exported interface of the analysis library __quorl_dll.
//
// The library holds one current document (paragraphs, sentences, words and a
// result per word for each pass). Texts it returns are zero-terminated, owned
// by the library and valid until the document is next replaced or cleared; a
// null text means "no value". Every int result is a count, or a status where
// 0 is success. Indices are 0-based: a word is (w) document-wide, (s, w) or
// (p, s, w); a sentence is (s) or (p, s). The statuses are named in
// quorl/status.h.
//
// Every function may be called from any thread: each call holds one lock
// for its whole length, so that calls from several threads take turns on
// the one current document. A text handed back stays valid until the next
// call that changes the document (a Create, ClearDOM or a pass), whichever
// thread makes it.
#ifndef QUORL_ANALYSIS_QUORL_DLL_H_
#define QUORL_ANALYSIS_QUORL_DLL_H_

// The library is built with hidden visibility; only this interface is exported.
#define QUORL_API __attribute__((visibility("default")))

namespace KAVRO {

// A word's dependency: first is the head's index within the sentence (-1 for
// the root), second the relation label.
struct ParsePair {
  int first;
  const char* second;
};

// A word's sense: first is the sense tag, second its explanation.
struct SensePair {
  const char* first;
  const char* second;
};

// An argument's span: first and last word index within the sentence, inclusive.
struct ArgSpan {
  int first;
  int second;
};

// Document. Each Create replaces the current document; 0 on success.
QUORL_API int CreateDOMFromTxt(const char* path);
QUORL_API int CreateDOMFromXml(const char* path);
QUORL_API int CreateDOMFromString(const char* text);
QUORL_API int SaveDOM(const char* path);
QUORL_API int ClearDOM();

// Passes over the current document; each brings the analysis it needs first.
QUORL_API int SplitSentence();
QUORL_API int OSKEN();
QUORL_API int NER();
QUORL_API int WSD();
QUORL_API int GParser();
QUORL_API int SRL();

// Counts; 0 for an index out of range.
QUORL_API int CountParagraphInDocument();
QUORL_API int CountSentenceInDocument();
QUORL_API int CountSentenceInParagraph(int p);
QUORL_API int CountWordInDocument();
QUORL_API int CountWordInSentence(int s);
QUORL_API int CountWordInSentence(int p, int s);
QUORL_API int CountPredArgToWord(int w);
QUORL_API int CountPredArgToWord(int s, int w);
QUORL_API int CountPredArgToWord(int p, int s, int w);

// Texts; null for an index out of range or a value not computed.
QUORL_API const char* GetParagraph(int p);
QUORL_API const char* GetSentence(int s);
QUORL_API const char* GetSentence(int p, int s);
QUORL_API const char* GetWord(int w);
QUORL_API const char* GetWord(int s, int w);
QUORL_API const char* GetWord(int p, int s, int w);
QUORL_API const char* GetPOS(int w);
QUORL_API const char* GetPOS(int s, int w);
QUORL_API const char* GetPOS(int p, int s, int w);
QUORL_API const char* GetNE(int w);
QUORL_API const char* GetNE(int s, int w);
QUORL_API const char* GetNE(int p, int s, int w);

// Pairs; 0 when the record has been filled.
QUORL_API int GetWSD(SensePair& sense, int w);
QUORL_API int GetWSD(SensePair& sense, int s, int w);
QUORL_API int GetWSD(SensePair& sense, int p, int s, int w);
QUORL_API int GetParse(ParsePair& parse, int w);
QUORL_API int GetParse(ParsePair& parse, int s, int w);
QUORL_API int GetParse(ParsePair& parse, int p, int s, int w);

// Arrays: fill count elements, count being CountWordInSentence of the
// sentence (or CountPredArgToWord of the word). 0 on success.
QUORL_API int _GetWordsFromSentence(const char** words, int count, int s);
QUORL_API int _GetWordsFromSentence(const char** words, int count, int p, int s);
QUORL_API int _GetPOSsFromSentence(const char** tags, int count, int s);
QUORL_API int _GetPOSsFromSentence(const char** tags, int count, int p, int s);
QUORL_API int _GetNEsFromSentence(const char** tags, int count, int s);
QUORL_API int _GetNEsFromSentence(const char** tags, int count, int p, int s);
QUORL_API int _GetWSDsFromSentence(const char** senses, int count, int s);
QUORL_API int _GetWSDsFromSentence(const char** senses, int count, int p, int s);
QUORL_API int _GetWSDExplainsFromSentence(const char** explains, int count, int s);
QUORL_API int _GetWSDExplainsFromSentence(const char** explains, int count, int p, int s);
QUORL_API int _GetParsesFromSentence(ParsePair* parses, int count, int s);
QUORL_API int _GetParsesFromSentence(ParsePair* parses, int count, int p, int s);
QUORL_API int _GetPredArgToWord(const char** types, ArgSpan* spans, int count, int w);
QUORL_API int _GetPredArgToWord(const char** types, ArgSpan* spans, int count, int s, int w);
QUORL_API int _GetPredArgToWord(const char** types, ArgSpan* spans, int count, int p, int s,
                                int w);

}  // namespace KAVRO

// Batch run: builds the document from the input text, runs the passes the
// module list names, in order, and saves the result; 0 on success.
QUORL_API int main2(const char* input_path, const char* output_path, const char* modules_path);

#endif  // QUORL_ANALYSIS_QUORL_DLL_H_
