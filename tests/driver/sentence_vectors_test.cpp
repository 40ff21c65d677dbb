// The sentence vector adapters against the stand-in: what they ask the
// library, with which indices, and what their vectors hold afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/sentence_vectors.h"
#include "tests/standin/standin.h"

namespace {

using standin::Arg;
using standin::MakeDocument;
using standin::MakeParagraph;
using standin::MakeSentence;
using standin::Word;

std::string Dump(const char* text) { return text ? text : "(null)"; }

std::string Dump(const KAVRO::TextVector& texts) {
  std::string out;
  for (const char* text : texts) out += (out.empty() ? "" : "|") + Dump(text);
  return out;
}

std::string Dump(const std::vector<KAVRO::ParsePair>& parses) {
  std::string out;
  for (const KAVRO::ParsePair& parse : parses) {
    out += (out.empty() ? "" : "|") + std::to_string(parse.first) + "," + Dump(parse.second);
  }
  return out;
}

Word MakeWord(int i) {
  const std::string n = std::to_string(i);
  Word word;
  word.word = "w" + n;
  word.pos = "p" + n;
  word.ne = "n" + n;
  word.sense = {0, "s" + n, "e" + n, true};
  word.parse = {0, i, "r" + n, true};
  return word;
}

// The sentence under test is paragraph 1's sentence 1, document-wide sentence
// 2, so that the index forms differ; its word 1 (document-wide word 2) has
// two arguments.
standin::Document Layout(std::optional<int> word_count, int fill_status,
                         std::optional<int> arg_count, int arg_fill_status) {
  standin::Sentence target = MakeSentence("", {MakeWord(0), MakeWord(1), MakeWord(2)});
  target.word_count = word_count;
  target.fill_status = fill_status;
  target.words[1].args = {Arg{"A0", 0, 1}, Arg{"A1", 2, 2}};
  target.words[1].arg_count = arg_count;
  target.words[1].arg_fill_status = arg_fill_status;
  return MakeDocument({MakeParagraph("", {MakeSentence("", {MakeWord(9)})}),
                       MakeParagraph("", {MakeSentence(""), target})});
}

struct Adapter {
  const char* name;
  // Calls the adapter on vectors that still hold an earlier sentence's
  // elements; returns its result and the vectors' dump.
  std::function<std::pair<int, std::string>()> call;
  const char* count_call;
  const char* fill_call;  // with the count left out: "_GetX(", then n, then the rest
  const char* filled;     // the dump after a fill of the three words (two arguments)
};

template <typename T, typename... Index>
std::function<std::pair<int, std::string>()> Sentences(int (*adapter)(std::vector<T>&, Index...),
                                                       Index... at) {
  return [=] {
    std::vector<T> out(5, T{});
    const int status = adapter(out, at...);
    return std::make_pair(status, Dump(out));
  };
}

template <typename... Index>
std::function<std::pair<int, std::string>()> Arguments(Index... at) {
  return [=] {
    KAVRO::TextVector types(4, "old");
    std::vector<KAVRO::ArgSpan> spans(7, KAVRO::ArgSpan{8, 8});
    const int status = KAVRO::GetPredArgToWord(types, spans, at...);
    EXPECT_EQ(types.size(), spans.size());
    std::string out;
    for (std::size_t j = 0; j < types.size() && j < spans.size(); ++j) {
      out += (out.empty() ? "" : "|") + Dump(types[j]) + " " + std::to_string(spans[j].first) +
             " " + std::to_string(spans[j].second);
    }
    return std::make_pair(status, out);
  };
}

using Texts = KAVRO::TextVector;
using Parses = std::vector<KAVRO::ParsePair>;

const std::vector<Adapter>& Adapters() {
  static const std::vector<Adapter> adapters = {
      {"words (s)", Sentences<const char*, int>(&KAVRO::GetWordsFromSentence, 2),
       "CountWordInSentence(2)", "_GetWordsFromSentence(#,2)", "w0|w1|w2"},
      {"words (p, s)", Sentences<const char*, int, int>(&KAVRO::GetWordsFromSentence, 1, 1),
       "CountWordInSentence(1,1)", "_GetWordsFromSentence(#,1,1)", "w0|w1|w2"},
      {"tags (s)", Sentences<const char*, int>(&KAVRO::GetPOSsFromSentence, 2),
       "CountWordInSentence(2)", "_GetPOSsFromSentence(#,2)", "p0|p1|p2"},
      {"tags (p, s)", Sentences<const char*, int, int>(&KAVRO::GetPOSsFromSentence, 1, 1),
       "CountWordInSentence(1,1)", "_GetPOSsFromSentence(#,1,1)", "p0|p1|p2"},
      {"entities (s)", Sentences<const char*, int>(&KAVRO::GetNEsFromSentence, 2),
       "CountWordInSentence(2)", "_GetNEsFromSentence(#,2)", "n0|n1|n2"},
      {"entities (p, s)", Sentences<const char*, int, int>(&KAVRO::GetNEsFromSentence, 1, 1),
       "CountWordInSentence(1,1)", "_GetNEsFromSentence(#,1,1)", "n0|n1|n2"},
      {"senses (s)", Sentences<const char*, int>(&KAVRO::GetWSDsFromSentence, 2),
       "CountWordInSentence(2)", "_GetWSDsFromSentence(#,2)", "s0|s1|s2"},
      {"senses (p, s)", Sentences<const char*, int, int>(&KAVRO::GetWSDsFromSentence, 1, 1),
       "CountWordInSentence(1,1)", "_GetWSDsFromSentence(#,1,1)", "s0|s1|s2"},
      {"explanations (s)", Sentences<const char*, int>(&KAVRO::GetWSDExplainsFromSentence, 2),
       "CountWordInSentence(2)", "_GetWSDExplainsFromSentence(#,2)", "e0|e1|e2"},
      {"explanations (p, s)",
       Sentences<const char*, int, int>(&KAVRO::GetWSDExplainsFromSentence, 1, 1),
       "CountWordInSentence(1,1)", "_GetWSDExplainsFromSentence(#,1,1)", "e0|e1|e2"},
      {"parses (s)", Sentences<KAVRO::ParsePair, int>(&KAVRO::GetParsesFromSentence, 2),
       "CountWordInSentence(2)", "_GetParsesFromSentence(#,2)", "0,r0|1,r1|2,r2"},
      {"parses (p, s)", Sentences<KAVRO::ParsePair, int, int>(&KAVRO::GetParsesFromSentence, 1, 1),
       "CountWordInSentence(1,1)", "_GetParsesFromSentence(#,1,1)", "0,r0|1,r1|2,r2"},
      {"arguments (w)", Arguments(2), "CountPredArgToWord(2)", "_GetPredArgToWord(#,2)",
       "A0 0 1|A1 2 2"},
      {"arguments (s, w)", Arguments(2, 1), "CountPredArgToWord(2,1)", "_GetPredArgToWord(#,2,1)",
       "A0 0 1|A1 2 2"},
      {"arguments (p, s, w)", Arguments(1, 1, 1), "CountPredArgToWord(1,1,1)",
       "_GetPredArgToWord(#,1,1,1)", "A0 0 1|A1 2 2"},
  };
  return adapters;
}

bool IsArguments(const Adapter& adapter) {
  return std::string(adapter.count_call).rfind("CountPredArgToWord", 0) == 0;
}

std::string FillCall(const Adapter& adapter, int count) {
  std::string call = adapter.fill_call;
  call.replace(call.find('#'), 1, std::to_string(count));
  return call;
}

// The dump of an element the library did not write, after a separator.
std::string Unwritten(const Adapter& adapter) {
  if (IsArguments(adapter)) return "|(null) 0 0";
  if (std::string(adapter.name).rfind("parses", 0) == 0) return "|0,(null)";
  return "|(null)";
}

// Builds the layout with a count override for the adapter's kind and makes
// it the current document.
void Load(const Adapter& adapter, std::optional<int> count, int fill_status) {
  standin::Reset();
  standin::script().from_txt = IsArguments(adapter) ? Layout(std::nullopt, 0, count, fill_status)
                                                    : Layout(count, fill_status, std::nullopt, 0);
  KAVRO::CreateDOMFromTxt("test.txt");
  standin::ClearCalls();
}

// The count once with the adapter's indices, then the fill with that count
// and the same indices; earlier elements are gone.
TEST(SentenceVectorsTest, FillsExactlyTheCountedElements) {
  for (const Adapter& adapter : Adapters()) {
    SCOPED_TRACE(adapter.name);
    const int count = IsArguments(adapter) ? 2 : 3;
    Load(adapter, std::nullopt, 0);
    const auto [status, dump] = adapter.call();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dump, adapter.filled);
    const std::vector<std::string> expected = {adapter.count_call, FillCall(adapter, count)};
    EXPECT_EQ(standin::Calls(), expected);
  }
}

// A count of 0 or below empties the vectors and never calls the fill.
TEST(SentenceVectorsTest, NoFillForCountsZeroAndBelow) {
  for (const int count : {0, -1}) {
    for (const Adapter& adapter : Adapters()) {
      SCOPED_TRACE(std::string(adapter.name) + ", count " + std::to_string(count));
      Load(adapter, count, 0);
      const auto [status, dump] = adapter.call();
      EXPECT_EQ(status, 0);
      EXPECT_EQ(dump, "");
      const std::vector<std::string> expected = {adapter.count_call};
      EXPECT_EQ(standin::Calls(), expected);
    }
  }
}

// A failing fill is not looked at: the vectors keep the counted size, with
// null or zero where the library wrote nothing.
TEST(SentenceVectorsTest, FailedFillKeepsCountedSize) {
  for (const Adapter& adapter : Adapters()) {
    SCOPED_TRACE(adapter.name);
    const int count = IsArguments(adapter) ? 3 : 4;
    Load(adapter, count, 7);
    const auto [status, dump] = adapter.call();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dump, adapter.filled + Unwritten(adapter));
    const std::vector<std::string> expected = {adapter.count_call, FillCall(adapter, count)};
    EXPECT_EQ(standin::Calls(), expected);
  }
}

// An index the library does not know gives empty vectors.
TEST(SentenceVectorsTest, UnknownIndices) {
  standin::Reset();
  standin::script().from_txt = Layout(std::nullopt, 0, std::nullopt, 0);
  KAVRO::CreateDOMFromTxt("test.txt");
  KAVRO::TextVector texts(3, "old");
  std::vector<KAVRO::ParsePair> parses(3);
  std::vector<KAVRO::ArgSpan> spans(3);
  EXPECT_EQ(KAVRO::GetWordsFromSentence(texts, 9), 0);
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(KAVRO::GetParsesFromSentence(parses, -1, 0), 0);
  EXPECT_TRUE(parses.empty());
  texts.assign(2, "old");
  EXPECT_EQ(KAVRO::GetPredArgToWord(texts, spans, 0, 0, 5), 0);
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(spans.empty());
}

}  // namespace
