#include "tests/support/interface_walk.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "analysis/quorl_dll.h"
#include "tests/support/test_documents.h"

namespace quorl::testing {
namespace {

// One address of a word: (w), (s, w) or (p, s, w).
struct Address {
  int size;
  int a, b, c;
};

// Calls the overload of the address's form.
template <typename Call>
auto AtAddress(const Address& x, Call call) {
  switch (x.size) {
    case 1:
      return call(x.a);
    case 2:
      return call(x.a, x.b);
    default:
      return call(x.a, x.b, x.c);
  }
}

std::string Quoted(const char* text) {
  return text == nullptr ? "null" : "\"" + Escape(text) + "\"";
}

std::string Nullable(const char* text) { return text == nullptr ? std::string("\x01null") : text; }

// Everything the interface says of one word, addressed one way.
std::string WordLine(const Address& x, int words_in_sentence) {
  std::string line = "w " + Quoted(AtAddress(x, [](auto... i) { return KAVRO::GetWord(i...); }));
  line += " pos=" + Quoted(AtAddress(x, [](auto... i) { return KAVRO::GetPOS(i...); }));
  line += " ne=" + Quoted(AtAddress(x, [](auto... i) { return KAVRO::GetNE(i...); }));
  KAVRO::SensePair sense{};
  if (AtAddress(x, [&](auto... i) { return KAVRO::GetWSD(sense, i...); }) == 0) {
    line += " sense=" + Quoted(sense.first) + "/" + Quoted(sense.second);
  }
  KAVRO::ParsePair parse{};
  if (AtAddress(x, [&](auto... i) { return KAVRO::GetParse(parse, i...); }) == 0) {
    EXPECT_GE(parse.first, -1) << line;
    EXPECT_LT(parse.first, words_in_sentence) << line;
    line += " head=" + std::to_string(parse.first) + "/" + Quoted(parse.second);
  }
  const int count = AtAddress(x, [](auto... i) { return KAVRO::CountPredArgToWord(i...); });
  EXPECT_GE(count, 0);
  if (count > 0) {
    // One spare element each, which a correct fill leaves alone.
    std::vector<const char*> types(count + 1, "untouched");
    std::vector<KAVRO::ArgSpan> spans(count + 1, KAVRO::ArgSpan{-7, -7});
    EXPECT_EQ(AtAddress(x,
                        [&](auto... i) {
                          return KAVRO::_GetPredArgToWord(types.data(), spans.data(), count, i...);
                        }),
              0);
    EXPECT_STREQ(types[count], "untouched");
    line += " args=" + std::to_string(count);
    for (int j = 0; j < count; ++j) {
      EXPECT_LE(0, spans[j].first) << line;
      EXPECT_LE(spans[j].first, spans[j].second) << line;
      EXPECT_LT(spans[j].second, words_in_sentence) << line;
      line += " " + Quoted(types[j]) + ":" + std::to_string(spans[j].first) + "-" +
              std::to_string(spans[j].second);
    }
    // A count other than the word's own is refused.
    EXPECT_NE(AtAddress(x,
                        [&](auto... i) {
                          return KAVRO::_GetPredArgToWord(types.data(), spans.data(), count + 1,
                                                          i...);
                        }),
              0);
  }
  return line;
}

// An address that names no word gives nothing, whatever the call.
void ExpectNoWord(const Address& x) {
  SCOPED_TRACE("address " + std::to_string(x.a) + "," + std::to_string(x.b) + "," +
               std::to_string(x.c) + " of " + std::to_string(x.size));
  EXPECT_EQ(AtAddress(x, [](auto... i) { return KAVRO::GetWord(i...); }), nullptr);
  EXPECT_EQ(AtAddress(x, [](auto... i) { return KAVRO::GetPOS(i...); }), nullptr);
  EXPECT_EQ(AtAddress(x, [](auto... i) { return KAVRO::GetNE(i...); }), nullptr);
  KAVRO::SensePair sense{};
  EXPECT_NE(AtAddress(x, [&](auto... i) { return KAVRO::GetWSD(sense, i...); }), 0);
  KAVRO::ParsePair parse{};
  EXPECT_NE(AtAddress(x, [&](auto... i) { return KAVRO::GetParse(parse, i...); }), 0);
  EXPECT_EQ(AtAddress(x, [](auto... i) { return KAVRO::CountPredArgToWord(i...); }), 0);
  const char* type = nullptr;
  KAVRO::ArgSpan span{};
  EXPECT_NE(
      AtAddress(x, [&](auto... i) { return KAVRO::_GetPredArgToWord(&type, &span, 1, i...); }), 0);
}

// The array forms of sentence s, addressed (s) and (p, j), against the words
// first..first+n-1 read one by one.
void ExpectArraysMatch(int p, int j, int s, int first, int n) {
  using Texts = std::vector<const char*>;
  auto texts_of = [&](auto fill_s, auto fill_pj) {
    Texts by_s(n + 1, "untouched"), by_pj(n + 1, "untouched");
    EXPECT_EQ(fill_s(by_s.data(), n, s), 0);
    EXPECT_EQ(fill_pj(by_pj.data(), n, p, j), 0);
    EXPECT_STREQ(by_s[n], "untouched");
    EXPECT_NE(fill_s(by_s.data(), n + 1, s), 0);  // a count that is not the sentence's
    by_s.pop_back();
    by_pj.pop_back();
    std::vector<std::string> a, b;
    for (const char* t : by_s) a.push_back(Nullable(t));
    for (const char* t : by_pj) b.push_back(Nullable(t));
    EXPECT_EQ(a, b);
    return a;
  };
  std::vector<std::string> words, pos, ne, senses, explains;
  for (int i = 0; i < n; ++i) {
    words.push_back(Nullable(KAVRO::GetWord(first + i)));
    pos.push_back(Nullable(KAVRO::GetPOS(first + i)));
    ne.push_back(Nullable(KAVRO::GetNE(first + i)));
    KAVRO::SensePair sense{};
    const bool has_sense = KAVRO::GetWSD(sense, first + i) == 0;
    senses.push_back(Nullable(has_sense ? sense.first : nullptr));
    explains.push_back(Nullable(has_sense ? sense.second : nullptr));
  }
  // Each array call, in its (s) and (p, j) forms.
#define QUORL_ARRAY_FORMS(call)                                                  \
  [](const char** out, int count, int s) { return KAVRO::call(out, count, s); }, \
      [](const char** out, int count, int p, int s) { return KAVRO::call(out, count, p, s); }
  EXPECT_EQ(texts_of(QUORL_ARRAY_FORMS(_GetWordsFromSentence)), words);
  EXPECT_EQ(texts_of(QUORL_ARRAY_FORMS(_GetPOSsFromSentence)), pos);
  EXPECT_EQ(texts_of(QUORL_ARRAY_FORMS(_GetNEsFromSentence)), ne);
  EXPECT_EQ(texts_of(QUORL_ARRAY_FORMS(_GetWSDsFromSentence)), senses);
  EXPECT_EQ(texts_of(QUORL_ARRAY_FORMS(_GetWSDExplainsFromSentence)), explains);
#undef QUORL_ARRAY_FORMS

  std::vector<KAVRO::ParsePair> by_s(n + 1, KAVRO::ParsePair{-7, "untouched"});
  std::vector<KAVRO::ParsePair> by_pj(n + 1, KAVRO::ParsePair{-7, "untouched"});
  EXPECT_EQ(KAVRO::_GetParsesFromSentence(by_s.data(), n, s), 0);
  EXPECT_EQ(KAVRO::_GetParsesFromSentence(by_pj.data(), n, p, j), 0);
  EXPECT_EQ(by_s[n].first, -7);
  for (int i = 0; i < n; ++i) {
    KAVRO::ParsePair one{0, nullptr};
    if (KAVRO::GetParse(one, first + i) != 0) one = KAVRO::ParsePair{0, nullptr};
    EXPECT_EQ(by_s[i].first, one.first);
    EXPECT_EQ(Nullable(by_s[i].second), Nullable(one.second));
    EXPECT_EQ(by_pj[i].first, one.first);
    EXPECT_EQ(Nullable(by_pj[i].second), Nullable(one.second));
  }
}

const int kBadIndices[] = {-1, INT_MIN, INT_MAX};

}  // namespace

std::vector<std::string> SentenceWords(int s) {
  std::vector<std::string> words;
  const int n = KAVRO::CountWordInSentence(s);
  for (int i = 0; i < n; ++i) words.push_back(Nullable(KAVRO::GetWord(s, i)));
  return words;
}

std::string WalkInterface() {
  const int paragraphs = KAVRO::CountParagraphInDocument();
  const int sentences = KAVRO::CountSentenceInDocument();
  const int words = KAVRO::CountWordInDocument();
  EXPECT_GE(paragraphs, 0);
  EXPECT_GE(sentences, 0);
  EXPECT_GE(words, 0);
  std::string dump = "document " + std::to_string(paragraphs) + " " + std::to_string(sentences) +
                     " " + std::to_string(words) + "\n";

  for (int p : {-1, paragraphs, INT_MIN, INT_MAX}) {
    EXPECT_EQ(KAVRO::GetParagraph(p), nullptr);
    EXPECT_EQ(KAVRO::CountSentenceInParagraph(p), 0);
    EXPECT_EQ(KAVRO::GetSentence(p, 0), nullptr);
    EXPECT_EQ(KAVRO::CountWordInSentence(p, 0), 0);
    ExpectNoWord({3, p, 0, 0});
  }
  for (int s : {-1, sentences, INT_MIN, INT_MAX}) {
    EXPECT_EQ(KAVRO::GetSentence(s), nullptr);
    EXPECT_EQ(KAVRO::CountWordInSentence(s), 0);
    const char* word = "untouched";
    EXPECT_NE(KAVRO::_GetWordsFromSentence(&word, 0, s), 0);
    EXPECT_NE(KAVRO::_GetWordsFromSentence(&word, 1, s), 0);
    ExpectNoWord({2, s, 0, 0});
  }
  for (int w : {-1, words, INT_MIN, INT_MAX}) ExpectNoWord({1, w, 0, 0});

  int s = 0;  // the document-wide index of sentence j of paragraph p
  int w = 0;  // and of word i of that sentence
  for (int p = 0; p < paragraphs; ++p) {
    const int in_paragraph = KAVRO::CountSentenceInParagraph(p);
    dump += "p " + std::to_string(in_paragraph) + " " + Quoted(KAVRO::GetParagraph(p)) + "\n";
    EXPECT_NE(KAVRO::GetParagraph(p), nullptr);
    for (int j : kBadIndices) EXPECT_EQ(KAVRO::GetSentence(p, j), nullptr);
    EXPECT_EQ(KAVRO::GetSentence(p, in_paragraph), nullptr);
    for (int j = 0; j < in_paragraph && s < sentences; ++j, ++s) {
      SCOPED_TRACE("sentence " + std::to_string(s));
      const int n = KAVRO::CountWordInSentence(s);
      EXPECT_EQ(KAVRO::CountWordInSentence(p, j), n);
      EXPECT_EQ(Nullable(KAVRO::GetSentence(p, j)), Nullable(KAVRO::GetSentence(s)));
      dump += "s " + std::to_string(n) + " " + Quoted(KAVRO::GetSentence(s)) + "\n";
      ExpectArraysMatch(p, j, s, w, n);
      for (int i : {-1, n, INT_MIN, INT_MAX}) {
        ExpectNoWord({2, s, i, 0});
        ExpectNoWord({3, p, j, i});
      }
      for (int i = 0; i < n; ++i, ++w) {
        const std::string line = WordLine({1, w, 0, 0}, n);
        EXPECT_EQ(WordLine({2, s, i, 0}, n), line);
        EXPECT_EQ(WordLine({3, p, j, i}, n), line);
        dump += line + "\n";
      }
    }
  }
  EXPECT_EQ(s, sentences) << "paragraphs' sentence counts do not add up";
  EXPECT_EQ(w, words) << "sentences' word counts do not add up";
  return dump;
}

}  // namespace quorl::testing
