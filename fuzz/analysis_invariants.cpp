/*
 * Tests the analysis of the library's current document, read through the KAVRO getters, against
 * rules that do not depend on the text. Each check goes through the sentences by their
 * document-wide index, gathers what the getters return for the words and stops at the first broken
 * rule. The checks share no state and can run in any order. The passes must have run before them,
 * though: a word without an entity tag or a parse counts as a failure, not as a result still to
 * come.
 */
#include "fuzz/analysis_invariants.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/quorl_dll.h"
#include "fuzz/fuzz_check.h"

namespace quorl_fuzz {
namespace {

// What the segmenter drops: every character Python's str.isspace() accepts,
// as jieba's whitespace rule does.
bool IsBlank(char32_t cp) {
  // An invalid character counts as text, so its bytes are expected in the words too.
  if (cp == quorl::kInvalidChar) return false;
  // 0x1C to 0x1F are control characters that Python counts as whitespace, although C's isspace
  // does not.
  if ((cp >= 0x09 && cp <= 0x0D) || (cp >= 0x1C && cp <= 0x20)) return true;
  if (cp >= 0x2000 && cp <= 0x200A) return true;
  switch (cp) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

// Null is tested first, because the lookup builds a std::string from the text and that is
// undefined for null.
bool IsOneOf(const char* text, const std::set<std::string>& allowed) {
  return text != nullptr && allowed.count(text) > 0;
}

// For the report of a failed check: the bytes, in hex, on a line of their own.
void PrintHex(std::string_view bytes) {
  // As unsigned char, a byte from 0x80 up is not sign-extended: 0xE4 prints as E4 and not as
  // FFFFFFE4.
  for (unsigned char c : bytes) std::fprintf(stderr, " %02X", c);
  std::fprintf(stderr, "\n");
}

}  // namespace

void CheckWordsCoverSentences(quorl::Encoding encoding) {
  const int sentences = KAVRO::CountSentenceInDocument();
  for (int s = 0; s < sentences; ++s) {
    const std::string_view sentence = KAVRO::GetSentence(s);
    std::string expected;
    // Goes by characters, not bytes: inside a multibyte character a byte such as 0x85 or 0xA0 is
    // no blank. The original bytes are copied, so the comparison below is exact.
    for (size_t pos = 0; pos < sentence.size();) {
      char32_t cp;
      const size_t length = quorl::DecodeChar(sentence, pos, encoding, &cp);
      if (!IsBlank(cp)) expected.append(sentence.substr(pos, length));
      pos += length;
    }
    std::string words;
    const int n = KAVRO::CountWordInSentence(s);
    for (int i = 0; i < n; ++i) {
      const char* word = KAVRO::GetWord(s, i);
      FUZZ_CHECK(word != nullptr && word[0] != '\0', "empty word");
      words += word;
    }
    // Printed ahead of the check, which does not return when it fails: first the sentence's bytes,
    // then a line for each word.
    if (words != expected) {
      std::fprintf(stderr, "sentence %d:", s);
      PrintHex(sentence);
      for (int i = 0; i < n; ++i) PrintHex(KAVRO::GetWord(s, i));
    }
    FUZZ_CHECK(words == expected, "words do not cover their sentence");
  }
}

void CheckEntities() {
  static const std::set<std::string> kTypes = {"PER", "LOC", "ORG", "TIME"};
  const int sentences = KAVRO::CountSentenceInDocument();
  for (int s = 0; s < sentences; ++s) {
    const int n = KAVRO::CountWordInSentence(s);
    std::string open;  // the type a B-/I- left open, empty when none is
    for (int i = 0; i < n; ++i) {
      const char* tag = KAVRO::GetNE(s, i);
      FUZZ_CHECK(tag != nullptr, "word without an entity tag");
      const std::string_view t = tag;
      if (t == "O") {
        FUZZ_CHECK(open.empty(), "entity left open before O");
        continue;
      }
      // The size test comes first because it guards t[1] and leaves at least one character for the
      // type: "B-PER" gives the mark B and the type PER.
      FUZZ_CHECK(t.size() > 2 && t[1] == '-' && kTypes.count(std::string(t.substr(2))) > 0,
                 "unknown entity tag");
      const std::string type(t.substr(2));
      const char mark = t[0];
      FUZZ_CHECK(mark == 'B' || mark == 'I' || mark == 'E' || mark == 'S', "unknown entity mark");
      if (mark == 'B' || mark == 'S') {
        FUZZ_CHECK(open.empty(), "entity left open before a new one");
      } else {
        // This also catches an I- or E- with nothing open, since type is never empty here.
        FUZZ_CHECK(open == type, "I-/E- continues no entity of its type");
      }
      // B-PER, I-PER, E-PER takes open through PER, PER and empty; a lone S-LOC leaves it empty.
      open = mark == 'B' || mark == 'I' ? type : "";
    }
    FUZZ_CHECK(open.empty(), "entity left open at the sentence's end");
  }
}

void CheckParses() {
  static const std::set<std::string> kLabels = {"root",   "nsubj", "obj",  "amod",     "advmod",
                                                "nummod", "clf",   "case", "mark",     "aux",
                                                "punct",  "conj",  "cc",   "compound", "dep"};
  const int sentences = KAVRO::CountSentenceInDocument();
  for (int s = 0; s < sentences; ++s) {
    const int n = KAVRO::CountWordInSentence(s);
    std::vector<int> head(n);
    int roots = 0;
    for (int i = 0; i < n; ++i) {
      KAVRO::ParsePair parse{0, nullptr};
      FUZZ_CHECK(KAVRO::GetParse(parse, s, i) == 0, "word without a parse");
      FUZZ_CHECK(IsOneOf(parse.second, kLabels), "unknown dependency label");
      // -1 stands for the root's missing head; other heads are word indices within the sentence.
      FUZZ_CHECK(parse.first >= -1 && parse.first < n && parse.first != i, "head out of range");
      head[i] = parse.first;
      if (head[i] == -1) ++roots;
    }
    if (n == 0) continue;
    FUZZ_CHECK(roots == 1, "a parse without exactly one root");
    for (int i = 0; i < n; ++i) {
      int at = i;
      // A path to the root visits at most n words, so a longer one must repeat a word. With n = 3,
      // the longest valid path reaches -1 after 3 steps.
      for (int steps = 0; at != -1; ++steps) {
        FUZZ_CHECK(steps <= n, "a cycle in the parse");
        at = head[at];
      }
    }
    // Projective: every word between a word and its head hangs below that head.
    for (int i = 0; i < n; ++i) {
      if (head[i] < 0) continue;
      const int lo = std::min(i, head[i]);
      const int hi = std::max(i, head[i]);
      for (int k = lo + 1; k < hi; ++k) {
        // Climbs from k to the head or to -1, and is sure to end because cycles were ruled out
        // above. With heads {2, -1, 1}, word 0 hangs on word 2, but word 1 between them climbs
        // straight to -1, so the arc is refused.
        int at = k;
        while (at != -1 && at != head[i]) at = head[at];
        FUZZ_CHECK(at == head[i], "a crossing arc in the parse");
      }
    }
  }
}

void CheckRoles() {
  static const std::set<std::string> kTypes = {"A0",     "A1",     "AM-TMP", "AM-LOC",
                                               "AM-NEG", "AM-ADV", "AM-MNR"};
  const int sentences = KAVRO::CountSentenceInDocument();
  for (int s = 0; s < sentences; ++s) {
    const int n = KAVRO::CountWordInSentence(s);
    for (int i = 0; i < n; ++i) {
      const int count = KAVRO::CountPredArgToWord(s, i);
      if (count == 0) continue;
      std::vector<const char*> types(count);
      std::vector<KAVRO::ArgSpan> spans(count);
      FUZZ_CHECK(KAVRO::_GetPredArgToWord(types.data(), spans.data(), count, s, i) == 0,
                 "arguments not readable");
      // The end of the previous span. Starting at -1 lets the first span begin at 0 and rules out
      // a negative start. Spans 0-1 and 2-4 pass; 0-2 and 2-4 share word 2 and fail.
      int last = -1;
      for (int j = 0; j < count; ++j) {
        FUZZ_CHECK(IsOneOf(types[j], kTypes), "unknown argument type");
        FUZZ_CHECK(spans[j].first > last, "arguments overlap or are not sorted");
        FUZZ_CHECK(spans[j].first <= spans[j].second && spans[j].second < n,
                   "argument span outside the sentence");
        FUZZ_CHECK(i < spans[j].first || i > spans[j].second, "argument holds its predicate");
        last = spans[j].second;
      }
    }
  }
}

}  // namespace quorl_fuzz
