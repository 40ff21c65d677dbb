#include "tests/support/document_invariants.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "analysis/quorl_dll.h"
#include "engine/algorithms/labels.h"
#include "tests/support/current_document.h"

namespace quorl::e2e {
namespace {

using namespace KAVRO;

// Collects fault lines; past the first few it only counts them, since one
// fault in a pass usually repeats on every word.
class Problems {
 public:
  template <typename... Parts>
  void Add(const Parts&... parts) {
    if (++count_ > kShown) return;
    (out_ << ... << parts);
    out_ << "\n";
  }
  std::string str() const {
    if (count_ <= kShown) return out_.str();
    return out_.str() + "... " + std::to_string(count_) + " faults in all\n";
  }

 private:
  static constexpr int kShown = 12;
  std::ostringstream out_;
  int count_ = 0;
};

bool Same(const char* a, const char* b) {
  return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

// A word's address in every form, for fault lines.
struct Where {
  int p, i, s, w, g;  // paragraph, sentence in paragraph, sentence, word in sentence, word
};
std::ostream& operator<<(std::ostream& out, const Where& at) {
  return out << "word " << at.g << " (s" << at.s << ",w" << at.w << ") (p" << at.p << ",s" << at.i
             << ",w" << at.w << "): ";
}

using ByWord = const char* (*)(int);
using BySentenceWord = const char* (*)(int, int);
using ByParagraphSentenceWord = const char* (*)(int, int, int);
using ArrayBySentence = int (*)(const char**, int, int);
using ArrayByParagraphSentence = int (*)(const char**, int, int, int);

struct TextGetter {
  const char* name;
  ByWord by_w;
  BySentenceWord by_sw;
  ByParagraphSentenceWord by_psw;
};
const TextGetter kTextGetters[] = {
    {"GetWord", &GetWord, &GetWord, &GetWord},
    {"GetPOS", &GetPOS, &GetPOS, &GetPOS},
    {"GetNE", &GetNE, &GetNE, &GetNE},
};

const char* SenseTag(int s, int w) {
  SensePair sense{};
  return GetWSD(sense, s, w) == 0 ? sense.first : nullptr;
}
const char* SenseExplanation(int s, int w) {
  SensePair sense{};
  return GetWSD(sense, s, w) == 0 ? sense.second : nullptr;
}

// An array form and the per-word getter it must agree with.
struct TextArray {
  const char* name;
  ArrayBySentence by_s;
  ArrayByParagraphSentence by_ps;
  BySentenceWord word;
};
const TextArray kTextArrays[] = {
    {"_GetWordsFromSentence", &_GetWordsFromSentence, &_GetWordsFromSentence, &GetWord},
    {"_GetPOSsFromSentence", &_GetPOSsFromSentence, &_GetPOSsFromSentence, &GetPOS},
    {"_GetNEsFromSentence", &_GetNEsFromSentence, &_GetNEsFromSentence, &GetNE},
    {"_GetWSDsFromSentence", &_GetWSDsFromSentence, &_GetWSDsFromSentence, &SenseTag},
    {"_GetWSDExplainsFromSentence", &_GetWSDExplainsFromSentence, &_GetWSDExplainsFromSentence,
     &SenseExplanation},
};

// Marks array slots the library did not fill.
constexpr char kUnfilled[] = "<unfilled>";

void CheckArrays(const Where& at, int words, Problems& problems) {
  for (const TextArray& array : kTextArrays) {
    std::vector<const char*> by_s(static_cast<size_t>(words), kUnfilled);
    std::vector<const char*> by_ps(static_cast<size_t>(words), kUnfilled);
    if (const int status = array.by_s(by_s.data(), words, at.s); status != 0) {
      problems.Add("sentence ", at.s, ": ", array.name, "(s) status ", status);
    }
    if (const int status = array.by_ps(by_ps.data(), words, at.p, at.i); status != 0) {
      problems.Add("sentence ", at.s, ": ", array.name, "(p,s) status ", status);
    }
    for (int w = 0; w < words; ++w) {
      const char* expected = array.word(at.s, w);
      if (!Same(by_s[w], expected) || !Same(by_ps[w], expected)) {
        problems.Add("sentence ", at.s, " word ", w, ": ", array.name, " gives ", Show(by_s[w]),
                     " and ", Show(by_ps[w]), ", the word ", Show(expected));
      }
    }
  }
  std::vector<ParsePair> by_s(static_cast<size_t>(words), ParsePair{-2, kUnfilled});
  std::vector<ParsePair> by_ps = by_s;
  if (_GetParsesFromSentence(by_s.data(), words, at.s) != 0 ||
      _GetParsesFromSentence(by_ps.data(), words, at.p, at.i) != 0) {
    problems.Add("sentence ", at.s, ": _GetParsesFromSentence fails");
  }
  for (int w = 0; w < words; ++w) {
    ParsePair parse{};
    const bool parsed = GetParse(parse, at.s, w) == 0;
    for (const ParsePair& got : {by_s[w], by_ps[w]}) {
      const bool agrees = parsed ? got.first == parse.first && Same(got.second, parse.second)
                                 : got.second == nullptr;
      if (!agrees) {
        problems.Add("sentence ", at.s, " word ", w, ": _GetParsesFromSentence gives ", got.first,
                     "/", Show(got.second), ", GetParse ", parsed ? parse.first : -2, "/",
                     parsed ? Show(parse.second) : "(none)");
      }
    }
  }
}

void CheckWord(const Where& at, Problems& problems) {
  for (const TextGetter& getter : kTextGetters) {
    const char* by_w = getter.by_w(at.g);
    if (!Same(by_w, getter.by_sw(at.s, at.w)) || !Same(by_w, getter.by_psw(at.p, at.i, at.w))) {
      problems.Add(at, getter.name, " differs: ", Show(by_w), " / ",
                   Show(getter.by_sw(at.s, at.w)), " / ", Show(getter.by_psw(at.p, at.i, at.w)));
    }
  }
  if (GetWord(at.g) == nullptr) problems.Add(at, "no text");

  SensePair senses[3] = {};
  const int sense_status[3] = {GetWSD(senses[0], at.g), GetWSD(senses[1], at.s, at.w),
                               GetWSD(senses[2], at.p, at.i, at.w)};
  for (int form = 1; form < 3; ++form) {
    if (sense_status[form] != sense_status[0] ||
        (sense_status[0] == 0 && (!Same(senses[form].first, senses[0].first) ||
                                  !Same(senses[form].second, senses[0].second)))) {
      problems.Add(at, "GetWSD forms differ");
    }
  }
  if (sense_status[0] == 0 && senses[0].first == nullptr) {
    problems.Add(at, "GetWSD 0 without a tag");
  }

  ParsePair parses[3] = {};
  const int parse_status[3] = {GetParse(parses[0], at.g), GetParse(parses[1], at.s, at.w),
                               GetParse(parses[2], at.p, at.i, at.w)};
  for (int form = 1; form < 3; ++form) {
    if (parse_status[form] != parse_status[0] ||
        (parse_status[0] == 0 && (parses[form].first != parses[0].first ||
                                  !Same(parses[form].second, parses[0].second)))) {
      problems.Add(at, "GetParse forms differ");
    }
  }

  const int count = CountPredArgToWord(at.g);
  if (CountPredArgToWord(at.s, at.w) != count || CountPredArgToWord(at.p, at.i, at.w) != count) {
    problems.Add(at, "CountPredArgToWord forms differ");
  }
  std::vector<const char*> types[3];
  std::vector<ArgSpan> spans[3];
  for (int form = 0; form < 3; ++form) {
    types[form].assign(static_cast<size_t>(count), kUnfilled);
    spans[form].assign(static_cast<size_t>(count), ArgSpan{-2, -2});
  }
  const int status[3] = {
      _GetPredArgToWord(types[0].data(), spans[0].data(), count, at.g),
      _GetPredArgToWord(types[1].data(), spans[1].data(), count, at.s, at.w),
      _GetPredArgToWord(types[2].data(), spans[2].data(), count, at.p, at.i, at.w)};
  for (int form = 0; form < 3; ++form) {
    if (status[form] != 0) {
      problems.Add(at, "_GetPredArgToWord form ", form, " status ", status[form]);
    }
    for (int j = 0; j < count; ++j) {
      if (types[form][j] == nullptr || types[form][j] == kUnfilled ||
          !Same(types[form][j], types[0][j]) || spans[form][j].first != spans[0][j].first ||
          spans[form][j].second != spans[0][j].second) {
        problems.Add(at, "_GetPredArgToWord form ", form, " argument ", j, " is ",
                     Show(types[form][j]), "[", spans[form][j].first, ",", spans[form][j].second,
                     "]");
      }
    }
  }
}

bool IsVerb(const char* pos) { return pos != nullptr && pos[0] == 'v'; }

// Strips the blanks that give no word, stepping by whole characters so that
// a GBK trail byte is never taken for a blank of its own.
std::string WithoutBlanks(std::string_view text, Encoding encoding) {
  constexpr std::string_view kGbkIdeographicSpace = "\xA1\xA1";
  constexpr std::string_view kUtf8IdeographicSpace = "\xE3\x80\x80";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n') {
      ++i;
      continue;
    }
    size_t length = 1;
    if (encoding == Encoding::kUtf8) {
      if (text.substr(i, 3) == kUtf8IdeographicSpace) {
        i += 3;
        continue;
      }
    } else if (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size()) {
      const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
      if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) length = 2;
      if (text.substr(i, 2) == kGbkIdeographicSpace) {
        i += 2;
        continue;
      }
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace

std::string IndexFormProblems() {
  Problems problems;
  Where at{0, 0, 0, 0, 0};
  for (at.p = 0; at.p < CountParagraphInDocument(); ++at.p) {
    std::string joined;
    for (at.i = 0; at.i < CountSentenceInParagraph(at.p); ++at.i, ++at.s) {
      const char* sentence = GetSentence(at.s);
      if (sentence == nullptr || !Same(GetSentence(at.p, at.i), sentence)) {
        problems.Add("sentence ", at.s, " (p", at.p, ",s", at.i, "): GetSentence forms differ");
      }
      joined += Show(sentence);
      const int words = CountWordInSentence(at.s);
      if (CountWordInSentence(at.p, at.i) != words) {
        problems.Add("sentence ", at.s, ": CountWordInSentence forms differ");
      }
      CheckArrays(at, words, problems);
      for (at.w = 0; at.w < words; ++at.w, ++at.g) CheckWord(at, problems);
    }
    if (joined != Show(GetParagraph(at.p))) {
      problems.Add("paragraph ", at.p, ": its sentences join to ", joined);
    }
  }
  if (at.s != CountSentenceInDocument()) {
    problems.Add("paragraphs hold ", at.s, " sentences, CountSentenceInDocument ",
                 CountSentenceInDocument());
  }
  if (at.g != CountWordInDocument()) {
    problems.Add("sentences hold ", at.g, " words, CountWordInDocument ", CountWordInDocument());
  }
  return problems.str();
}

std::string OutOfRangeProblems() {
  const int paragraphs = CountParagraphInDocument();
  const int sentences = CountSentenceInDocument();
  const int words = CountWordInDocument();
  SensePair sense{};
  ParsePair parse{};
  ArgSpan span{};
  const char* type = nullptr;
  const char* text = nullptr;
  const struct {
    const char* call;
    bool holds;
  } checks[] = {
      {"GetParagraph(past the end) is null", GetParagraph(paragraphs) == nullptr},
      {"GetParagraph(-1) is null", GetParagraph(-1) == nullptr},
      {"CountSentenceInParagraph(past the end) is 0", CountSentenceInParagraph(paragraphs) == 0},
      {"GetSentence(past the end) is null", GetSentence(sentences) == nullptr},
      {"GetSentence(-1) is null", GetSentence(-1) == nullptr},
      {"GetSentence(past the paragraphs, 0) is null", GetSentence(paragraphs, 0) == nullptr},
      {"CountWordInSentence(past the end) is 0", CountWordInSentence(sentences) == 0},
      {"CountWordInSentence(-1, 0) is 0", CountWordInSentence(-1, 0) == 0},
      {"GetWord(past the end) is null", GetWord(words) == nullptr},
      {"GetWord(-1) is null", GetWord(-1) == nullptr},
      {"GetPOS(past the end) is null", GetPOS(words) == nullptr},
      {"GetNE(past the end) is null", GetNE(words) == nullptr},
      {"GetWSD(past the end) fails", GetWSD(sense, words) != 0},
      {"GetParse(past the end) fails", GetParse(parse, words) != 0},
      {"CountPredArgToWord(past the end) is 0", CountPredArgToWord(words) == 0},
      {"_GetPredArgToWord(past the end) fails", _GetPredArgToWord(&type, &span, 1, words) != 0},
      {"_GetWordsFromSentence(past the end) fails",
       _GetWordsFromSentence(&text, 1, sentences) != 0},
  };
  Problems problems;
  for (const auto& check : checks) {
    if (!check.holds) problems.Add("not so: ", check.call);
  }
  for (int p = 0; p < paragraphs; ++p) {
    if (GetSentence(p, CountSentenceInParagraph(p)) != nullptr) {
      problems.Add("paragraph ", p, ": a sentence past its last");
    }
  }
  for (int s = 0; s < sentences; ++s) {
    const int count = CountWordInSentence(s);
    std::vector<const char*> one_more(static_cast<size_t>(count) + 1);
    if (GetWord(s, count) != nullptr || GetWord(s, -1) != nullptr ||
        CountPredArgToWord(s, count) != 0) {
      problems.Add("sentence ", s, ": a word past its last");
    }
    if (_GetWordsFromSentence(one_more.data(), count + 1, s) == 0) {
      problems.Add("sentence ", s, ": _GetWordsFromSentence takes a count one too many");
    }
  }
  for (int w = 0; w < words; ++w) {
    const int count = CountPredArgToWord(w);
    std::vector<const char*> types(static_cast<size_t>(count) + 1);
    std::vector<ArgSpan> spans(static_cast<size_t>(count) + 1);
    if (_GetPredArgToWord(types.data(), spans.data(), count + 1, w) == 0) {
      problems.Add("word ", w, ": _GetPredArgToWord takes a count one too many");
    }
  }
  return problems.str();
}

std::string EntityProblems() {
  static const std::set<std::string> kTypes = {"PER", "LOC", "ORG", "TIME"};
  Problems problems;
  for (int s = 0; s < CountSentenceInDocument(); ++s) {
    std::string open;  // the type of the entity begun and not yet ended
    const int words = CountWordInSentence(s);
    for (int w = 0; w < words; ++w) {
      const std::string tag = Show(GetNE(s, w));
      const bool in_entity =
          tag.size() > 2 && tag[1] == '-' && std::strchr("BIES", tag[0]) != nullptr;
      const char mark = in_entity ? tag[0] : 'O';
      const std::string type = in_entity ? tag.substr(2) : "";
      const bool known = in_entity ? kTypes.count(type) > 0 : tag == "O";
      const bool continues = mark == 'I' || mark == 'E';
      if (!known || continues != !open.empty() || (continues && type != open)) {
        problems.Add("sentence ", s, " word ", w, ": ", tag, " after ",
                     open.empty() ? "no entity" : open, " in ", TaggedWords(s));
      }
      open = mark == 'B' || mark == 'I' ? type : "";
    }
    if (!open.empty()) problems.Add("sentence ", s, ": entity ", open, " never ends");
  }
  return problems.str();
}

std::string TreeProblems() {
  Problems problems;
  for (int s = 0; s < CountSentenceInDocument(); ++s) {
    const int n = CountWordInSentence(s);
    std::vector<int> head(static_cast<size_t>(n), -1);
    int roots = 0;
    bool heads_valid = true;
    for (int w = 0; w < n; ++w) {
      ParsePair parse{};
      if (GetParse(parse, s, w) != 0) {
        problems.Add("sentence ", s, " word ", w, ": no parse");
        heads_valid = false;
        continue;
      }
      if (parse.second == nullptr || !quorl::DependencyLabelNamed(parse.second)) {
        problems.Add("sentence ", s, " word ", w, ": label ", Show(parse.second));
      }
      if (parse.first < -1 || parse.first >= n || parse.first == w) {
        problems.Add("sentence ", s, " word ", w, ": head ", parse.first, " of ", n, " words");
        heads_valid = false;
        continue;
      }
      head[w] = parse.first;
      roots += parse.first == -1;
      if ((parse.first == -1) != Same(parse.second, "root")) {
        problems.Add("sentence ", s, " word ", w, ": head ", parse.first, " labelled ",
                     Show(parse.second));
      }
    }
    if (n > 0 && roots != 1) problems.Add("sentence ", s, ": ", roots, " roots");
    if (!heads_valid) continue;
    // dominated[a][d]: a is d or one of d's ancestors; found by walking up at
    // most n steps, so that a cycle shows as a walk that never reaches the root.
    std::vector<std::vector<bool>> dominated(static_cast<size_t>(n), std::vector<bool>(n, false));
    bool cyclic = false;
    for (int d = 0; d < n; ++d) {
      int a = d;
      for (int step = 0; a != -1 && step <= n; ++step, a = head[a]) dominated[a][d] = true;
      if (a != -1) cyclic = true;
    }
    if (cyclic) {
      problems.Add("sentence ", s, ": the heads hold a cycle");
      continue;
    }
    for (int d = 0; d < n; ++d) {
      const int h = head[d];
      if (h < 0) continue;
      for (int k = std::min(h, d) + 1; k < std::max(h, d); ++k) {
        if (!dominated[h][k]) {
          problems.Add("sentence ", s, ": arc ", h, "->", d, " crosses over word ", k);
          break;
        }
      }
    }
  }
  return problems.str();
}

std::string RoleProblems() {
  static const std::set<std::string> kTypes = {"A0",     "A1",     "AM-TMP", "AM-LOC",
                                               "AM-NEG", "AM-ADV", "AM-MNR"};
  Problems problems;
  for (int s = 0; s < CountSentenceInDocument(); ++s) {
    const int n = CountWordInSentence(s);
    for (int w = 0; w < n; ++w) {
      const int count = CountPredArgToWord(s, w);
      if (count == 0) continue;
      if (!IsVerb(GetPOS(s, w))) {
        problems.Add("sentence ", s, " word ", w, ": ", count, " arguments on ",
                     Show(GetWord(s, w)), "/", Show(GetPOS(s, w)));
      }
      std::vector<const char*> types(static_cast<size_t>(count));
      std::vector<ArgSpan> spans(static_cast<size_t>(count));
      if (_GetPredArgToWord(types.data(), spans.data(), count, s, w) != 0) continue;
      int last = -1;
      for (int j = 0; j < count; ++j) {
        const ArgSpan span = spans[j];
        const bool valid = types[j] != nullptr && kTypes.count(types[j]) > 0 && span.first > last &&
                           span.first <= span.second && span.second < n &&
                           (w < span.first || w > span.second);
        if (!valid) {
          problems.Add("sentence ", s, " predicate ", w, " argument ", j, ": ", Show(types[j]), "[",
                       span.first, ",", span.second, "] of ", n, " words, after ", last);
        }
        last = span.second;
      }
    }
  }
  return problems.str();
}

std::string CoverageProblems(Encoding encoding) {
  Problems problems;
  for (int s = 0; s < CountSentenceInDocument(); ++s) {
    std::string words;
    for (int w = 0; w < CountWordInSentence(s); ++w) words += Show(GetWord(s, w));
    const std::string expected = WithoutBlanks(Show(GetSentence(s)), encoding);
    if (words != expected) {
      problems.Add("sentence ", s, ": words join to\n  ", words, "\nnot\n  ", expected);
    }
  }
  return problems.str();
}

}  // namespace quorl::e2e
