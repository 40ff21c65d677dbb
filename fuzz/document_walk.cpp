/*
 * Walks paragraphs, sentences and words once in document order, keeping document-wide sentence and
 * word indices beside the nested ones, so that an item can be fetched in each index form and the
 * answers compared. Values that agree are added to one string through Put. A sentence's arrays are
 * compared with the word getters before its words are dumped; after the walk, the running indices
 * must match the document's counts, and indices outside them must be refused. The counts are taken
 * once at the start, so the document must not change during a walk.
 */
#include "fuzz/document_walk.h"

#include <climits>
#include <cstring>
#include <vector>

#include "analysis/quorl_dll.h"
#include "fuzz/fuzz_check.h"

namespace quorl_fuzz {
namespace {

using KAVRO::ArgSpan;
using KAVRO::ParsePair;
using KAVRO::SensePair;

bool SameText(const char* a, const char* b) {
  // Two nulls agree, but null and an empty text differ; strcmp must not be given a null.
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

// Texts are written with their length so that no two documents share a dump.
void Put(std::string& out, const char* text) {
  // A length never starts with "~", so a null text stays distinct from an empty one, which is
  // written as "0:;".
  if (text == nullptr) {
    out += "~;";
    return;
  }
  // The length settles where the text ends even when it holds a separator: "a;b" becomes "3:a;b;".
  out += std::to_string(std::strlen(text));
  out += ':';
  out += text;
  out += ';';
}

void Put(std::string& out, int value) {
  out += std::to_string(value);
  out += ';';
}

// Indices that lie outside every document: negatives, the first index past
// the end and the extremes.
std::vector<int> OutsideIndices(int count) { return {-1, count, count + 1, INT_MIN, INT_MAX}; }

void CheckOutOfRange(int paragraphs, int sentences, int words) {
  // For a count of 3 this tries -1, 3, 4, INT_MIN and INT_MAX.
  for (int p : OutsideIndices(paragraphs)) {
    FUZZ_CHECK(KAVRO::GetParagraph(p) == nullptr, "paragraph past the end");
    FUZZ_CHECK(KAVRO::CountSentenceInParagraph(p) == 0, "sentence count past the end");
    // The inner indices stay at 0, which leaves the paragraph as the index under test.
    FUZZ_CHECK(KAVRO::GetSentence(p, 0) == nullptr, "sentence of a missing paragraph");
    FUZZ_CHECK(KAVRO::CountWordInSentence(p, 0) == 0, "words of a missing paragraph");
    FUZZ_CHECK(KAVRO::GetWord(p, 0, 0) == nullptr, "word of a missing paragraph");
  }
  for (int s : OutsideIndices(sentences)) {
    FUZZ_CHECK(KAVRO::GetSentence(s) == nullptr, "sentence past the end");
    FUZZ_CHECK(KAVRO::CountWordInSentence(s) == 0, "word count past the end");
    FUZZ_CHECK(KAVRO::GetWord(s, 0) == nullptr, "word of a missing sentence");
    FUZZ_CHECK(KAVRO::GetPOS(s, 0) == nullptr, "tag of a missing sentence");
    FUZZ_CHECK(KAVRO::CountPredArgToWord(s, 0) == 0, "arguments of a missing sentence");
    const char* word = "untouched";
    FUZZ_CHECK(KAVRO::_GetWordsFromSentence(&word, 1, s) != 0, "array of a missing sentence");
    // Asking for no words still has to fail here, which tells a missing sentence from one that has
    // no words: for the latter, a count of 0 succeeds.
    FUZZ_CHECK(KAVRO::_GetWordsFromSentence(nullptr, 0, s) != 0, "empty array, missing sentence");
  }
  for (int w : OutsideIndices(words)) {
    FUZZ_CHECK(KAVRO::GetWord(w) == nullptr, "word past the end");
    FUZZ_CHECK(KAVRO::GetPOS(w) == nullptr, "tag past the end");
    FUZZ_CHECK(KAVRO::GetNE(w) == nullptr, "entity past the end");
    SensePair sense{nullptr, nullptr};
    FUZZ_CHECK(KAVRO::GetWSD(sense, w) != 0, "sense past the end");
    ParsePair parse{0, nullptr};
    FUZZ_CHECK(KAVRO::GetParse(parse, w) != 0, "parse past the end");
    FUZZ_CHECK(KAVRO::CountPredArgToWord(w) == 0, "arguments past the end");
    const char* type = nullptr;
    ArgSpan span{0, 0};
    FUZZ_CHECK(KAVRO::_GetPredArgToWord(&type, &span, 1, w) != 0, "argument array past the end");
  }
}

// The sense of word (w | s,i | p,k,i) in all three forms, which must agree.
void PutSense(std::string& out, int w, int s, int p, int k, int i) {
  SensePair a{nullptr, nullptr}, b{nullptr, nullptr}, c{nullptr, nullptr};
  const int ra = KAVRO::GetWSD(a, w);
  const int rb = KAVRO::GetWSD(b, s, i);
  const int rc = KAVRO::GetWSD(c, p, k, i);
  FUZZ_CHECK(ra == rb && rb == rc, "sense status differs between index forms");
  // The status is written even when there is no sense, and reduced to 0 or 1 so that the dump does
  // not depend on the error code.
  Put(out, ra == 0 ? 0 : 1);
  if (ra != 0) return;
  FUZZ_CHECK(SameText(a.first, b.first) && SameText(a.first, c.first), "sense tag differs");
  FUZZ_CHECK(SameText(a.second, b.second) && SameText(a.second, c.second),
             "sense explanation differs");
  Put(out, a.first);
  Put(out, a.second);
}

// Works as PutSense does, for a word's head and label. A word without a parse is no failure here,
// so a document can be walked before it is parsed.
void PutParse(std::string& out, int w, int s, int p, int k, int i) {
  ParsePair a{0, nullptr}, b{0, nullptr}, c{0, nullptr};
  const int ra = KAVRO::GetParse(a, w);
  const int rb = KAVRO::GetParse(b, s, i);
  const int rc = KAVRO::GetParse(c, p, k, i);
  FUZZ_CHECK(ra == rb && rb == rc, "parse status differs between index forms");
  Put(out, ra == 0 ? 0 : 1);
  if (ra != 0) return;
  FUZZ_CHECK(a.first == b.first && a.first == c.first, "head differs");
  FUZZ_CHECK(SameText(a.second, b.second) && SameText(a.second, c.second), "label differs");
  Put(out, a.first);
  Put(out, a.second);
}

// Takes the count first, because the array getter accepts no other, then fills one pair of arrays
// for each index form and compares them entry by entry.
void PutArguments(std::string& out, int w, int s, int p, int k, int i) {
  const int n = KAVRO::CountPredArgToWord(w);
  FUZZ_CHECK(n >= 0, "negative argument count");
  FUZZ_CHECK(KAVRO::CountPredArgToWord(s, i) == n && KAVRO::CountPredArgToWord(p, k, i) == n,
             "argument count differs between index forms");
  Put(out, n);
  if (n == 0) return;
  std::vector<const char*> ta(n), tb(n), tc(n);
  std::vector<ArgSpan> sa(n), sb(n), sc(n);
  FUZZ_CHECK(KAVRO::_GetPredArgToWord(ta.data(), sa.data(), n, w) == 0, "argument array");
  FUZZ_CHECK(KAVRO::_GetPredArgToWord(tb.data(), sb.data(), n, s, i) == 0, "argument array");
  FUZZ_CHECK(KAVRO::_GetPredArgToWord(tc.data(), sc.data(), n, p, k, i) == 0, "argument array");
  for (int j = 0; j < n; ++j) {
    FUZZ_CHECK(SameText(ta[j], tb[j]) && SameText(ta[j], tc[j]), "argument type differs");
    FUZZ_CHECK(sa[j].first == sb[j].first && sa[j].first == sc[j].first &&
                   sa[j].second == sb[j].second && sa[j].second == sc[j].second,
               "argument span differs");
    Put(out, ta[j]);
    Put(out, sa[j].first);
    Put(out, sa[j].second);
  }
  // A count that is not the word's own is refused, whatever it is.
  std::vector<const char*> types(n + 1);
  // With n + 1 places, the count passed matches the arrays' size, and a getter that did fill them
  // would stay in bounds.
  std::vector<ArgSpan> spans(n + 1);
  FUZZ_CHECK(KAVRO::_GetPredArgToWord(types.data(), spans.data(), n + 1, w) != 0,
             "argument array accepted a wrong count");
}

// The array getters of sentence (s | p,k) must match the per-word getters.
template <typename Fill, typename One>
void CheckArray(int s, int p, int k, int n, int first_word, Fill fill, One one) {
  // The spare place keeps the wrong-count call at the end within bounds and gives data() real
  // storage even when n is 0.
  std::vector<const char*> a(n + 1, nullptr), b(n + 1, nullptr);
  // The -1 tells the fill function to use the document-wide sentence index; k is never negative,
  // so the two forms cannot be confused.
  FUZZ_CHECK(fill(a.data(), n, s, -1) == 0, "array getter failed");
  FUZZ_CHECK(fill(b.data(), n, p, k) == 0, "array getter (p, s) failed");
  for (int i = 0; i < n; ++i) {
    FUZZ_CHECK(SameText(a[i], b[i]), "array forms differ");
    // Shifts a place in the sentence to a document-wide word index: in a sentence starting at word
    // 12, entry 3 is compared with word 15.
    FUZZ_CHECK(SameText(a[i], one(first_word + i)), "array differs from the word getter");
  }
  FUZZ_CHECK(fill(a.data(), n + 1, s, -1) != 0, "array getter accepted a wrong count");
}

// The five text arrays go through CheckArray; the parse arrays hold pairs and may be refused as a
// whole, so they are compared separately below. The getters are overloaded, and each lambda picks
// the overload by the sign of b.
void CheckSentenceArrays(int s, int p, int k, int n, int first_word) {
  CheckArray(
      s, p, k, n, first_word,
      [](const char** out, int count, int a, int b) {
        return b < 0 ? KAVRO::_GetWordsFromSentence(out, count, a)
                     : KAVRO::_GetWordsFromSentence(out, count, a, b);
      },
      [](int w) { return KAVRO::GetWord(w); });
  CheckArray(
      s, p, k, n, first_word,
      [](const char** out, int count, int a, int b) {
        return b < 0 ? KAVRO::_GetPOSsFromSentence(out, count, a)
                     : KAVRO::_GetPOSsFromSentence(out, count, a, b);
      },
      [](int w) { return KAVRO::GetPOS(w); });
  CheckArray(
      s, p, k, n, first_word,
      [](const char** out, int count, int a, int b) {
        return b < 0 ? KAVRO::_GetNEsFromSentence(out, count, a)
                     : KAVRO::_GetNEsFromSentence(out, count, a, b);
      },
      [](int w) { return KAVRO::GetNE(w); });
  CheckArray(
      s, p, k, n, first_word,
      [](const char** out, int count, int a, int b) {
        return b < 0 ? KAVRO::_GetWSDsFromSentence(out, count, a)
                     : KAVRO::_GetWSDsFromSentence(out, count, a, b);
      },
      [](int w) {
        SensePair sense{nullptr, nullptr};
        // A word without a sense gives null, and the array must then hold null at its place.
        return KAVRO::GetWSD(sense, w) == 0 ? sense.first : nullptr;
      });
  CheckArray(
      s, p, k, n, first_word,
      [](const char** out, int count, int a, int b) {
        return b < 0 ? KAVRO::_GetWSDExplainsFromSentence(out, count, a)
                     : KAVRO::_GetWSDExplainsFromSentence(out, count, a, b);
      },
      [](int w) {
        SensePair sense{nullptr, nullptr};
        return KAVRO::GetWSD(sense, w) == 0 ? sense.second : nullptr;
      });

  std::vector<ParsePair> a(n + 1, ParsePair{0, nullptr}), b(n + 1, ParsePair{0, nullptr});
  const int ra = KAVRO::_GetParsesFromSentence(a.data(), n, s);
  const int rb = KAVRO::_GetParsesFromSentence(b.data(), n, p, k);
  // Unlike the text arrays, this one may fail, but then both index forms must return the same
  // status.
  FUZZ_CHECK(ra == rb, "parse array status differs between index forms");
  if (ra != 0) return;
  for (int i = 0; i < n; ++i) {
    FUZZ_CHECK(a[i].first == b[i].first && SameText(a[i].second, b[i].second),
               "parse array forms differ");
    ParsePair one{0, nullptr};
    // The entry of a word whose own getter reports no parse is not compared.
    if (KAVRO::GetParse(one, first_word + i) == 0) {
      FUZZ_CHECK(one.first == a[i].first && SameText(one.second, a[i].second),
                 "parse array differs from the word getter");
    }
  }
}

}  // namespace

std::string WalkDocument() {
  std::string out;
  const int paragraphs = KAVRO::CountParagraphInDocument();
  const int sentences = KAVRO::CountSentenceInDocument();
  const int words = KAVRO::CountWordInDocument();
  FUZZ_CHECK(paragraphs >= 0 && sentences >= 0 && words >= 0, "negative count");
  Put(out, paragraphs);
  Put(out, sentences);
  Put(out, words);

  // s and w run on through the whole document, while k and i start again at 0. If the first
  // paragraph has 2 sentences, sentence k = 1 of the second is s = 3.
  int s = 0;
  int w = 0;
  for (int p = 0; p < paragraphs; ++p) {
    const char* paragraph = KAVRO::GetParagraph(p);
    FUZZ_CHECK(paragraph != nullptr, "paragraph without text");
    Put(out, paragraph);
    const int in_paragraph = KAVRO::CountSentenceInParagraph(p);
    // Compared with the sentences still left, so s cannot pass the total: with 5 in the document
    // and 2 done, a paragraph may claim 3 at most. Words are bounded the same way below.
    FUZZ_CHECK(in_paragraph >= 0 && in_paragraph <= sentences - s, "sentence count too large");
    Put(out, in_paragraph);
    for (int k = 0; k < in_paragraph; ++k, ++s) {
      const char* sentence = KAVRO::GetSentence(s);
      FUZZ_CHECK(sentence != nullptr, "sentence without text");
      FUZZ_CHECK(SameText(sentence, KAVRO::GetSentence(p, k)), "sentence forms differ");
      Put(out, sentence);
      const int n = KAVRO::CountWordInSentence(s);
      FUZZ_CHECK(n >= 0 && n <= words - w, "word count too large");
      FUZZ_CHECK(KAVRO::CountWordInSentence(p, k) == n, "word count forms differ");
      Put(out, n);
      // Has to come before the word loop, which advances w: here w is still the sentence's first
      // word.
      CheckSentenceArrays(s, p, k, n, w);
      for (int i = 0; i < n; ++i, ++w) {
        const char* word = KAVRO::GetWord(w);
        FUZZ_CHECK(word != nullptr, "word without text");
        FUZZ_CHECK(SameText(word, KAVRO::GetWord(s, i)) && SameText(word, KAVRO::GetWord(p, k, i)),
                   "word forms differ");
        Put(out, word);
        const char* pos = KAVRO::GetPOS(w);
        // A missing tag is accepted as long as it is null in all three forms; Put then records the
        // null.
        FUZZ_CHECK(SameText(pos, KAVRO::GetPOS(s, i)) && SameText(pos, KAVRO::GetPOS(p, k, i)),
                   "tag forms differ");
        Put(out, pos);
        const char* ne = KAVRO::GetNE(w);
        FUZZ_CHECK(SameText(ne, KAVRO::GetNE(s, i)) && SameText(ne, KAVRO::GetNE(p, k, i)),
                   "entity forms differ");
        Put(out, ne);
        PutSense(out, w, s, p, k, i);
        PutParse(out, w, s, p, k, i);
        PutArguments(out, w, s, p, k, i);
      }
      // One past the sentence's last word is outside it in every form.
      FUZZ_CHECK(KAVRO::GetWord(s, n) == nullptr && KAVRO::GetWord(p, k, n) == nullptr,
                 "word past the sentence's end");
    }
    // k equal to the paragraph's own count must be refused, even when the next paragraph has
    // sentences to give.
    FUZZ_CHECK(KAVRO::GetSentence(p, in_paragraph) == nullptr, "sentence past the paragraph");
  }
  // The bounds inside the loops catch counts that are too large; these two totals catch counts
  // that are too small.
  FUZZ_CHECK(s == sentences, "paragraphs' sentences do not add up to the document's");
  FUZZ_CHECK(w == words, "sentences' words do not add up to the document's");
  CheckOutOfRange(paragraphs, sentences, words);
  return out;
}

}  // namespace quorl_fuzz
