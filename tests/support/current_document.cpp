#include "tests/support/current_document.h"

#include <algorithm>
#include <sstream>

#include "analysis/quorl_dll.h"

namespace quorl::e2e {
namespace {

using namespace KAVRO;

std::string Join(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += separator;
    out += item;
  }
  return out;
}

std::string ShowArguments(int w) {
  const int count = CountPredArgToWord(w);
  if (count == 0) return "";
  std::vector<const char*> types(static_cast<size_t>(count));
  std::vector<ArgSpan> spans(static_cast<size_t>(count));
  const int status = _GetPredArgToWord(types.data(), spans.data(), count, w);
  if (status != 0) return "status " + std::to_string(status);
  std::vector<std::string> items;
  for (int j = 0; j < count; ++j) {
    items.push_back(Show(types[j]) + "[" + std::to_string(spans[j].first) + "," +
                    std::to_string(spans[j].second) + "]");
  }
  return Join(items, ",");
}

void DumpWord(std::ostream& out, int w, unsigned columns) {
  out << "    w" << w << " | " << Show(GetWord(w));
  if (columns & kPos) out << " pos=" << Show(GetPOS(w));
  if (columns & kNe) out << " ne=" << Show(GetNE(w));
  if (columns & kSense) {
    SensePair sense{};
    out << " sense=";
    if (GetWSD(sense, w) == 0) {
      out << Show(sense.first) << "|" << Show(sense.second);
    } else {
      out << "-";
    }
  }
  if (columns & kParse) {
    ParsePair parse{};
    out << " head=";
    if (GetParse(parse, w) == 0) {
      out << parse.first << "/" << Show(parse.second);
    } else {
      out << "-";
    }
  }
  if (columns & kArguments) out << " args=" << ShowArguments(w);
  out << "\n";
}

// The words of sentence s from first to last, joined.
std::string Span(int s, int first, int last) {
  std::string text;
  for (int w = first; w <= last; ++w) text += Show(GetWord(s, w));
  return text;
}

}  // namespace

std::string Show(const char* text) { return text == nullptr ? "-" : text; }

std::string DumpDocument(unsigned columns) {
  std::ostringstream out;
  out << "paragraphs=" << CountParagraphInDocument() << " sentences=" << CountSentenceInDocument()
      << " words=" << CountWordInDocument() << "\n";
  int s = 0;
  int w = 0;
  for (int p = 0; p < CountParagraphInDocument(); ++p) {
    const int sentences = CountSentenceInParagraph(p);
    out << "p" << p << " sentences=" << sentences << " | " << Show(GetParagraph(p)) << "\n";
    for (int i = 0; i < sentences; ++i, ++s) {
      const int words = CountWordInSentence(s);
      out << "  s" << s << " words=" << words << " | " << Show(GetSentence(s)) << "\n";
      for (int end = w + words; w < end; ++w) DumpWord(out, w, columns);
    }
  }
  return out.str();
}

std::string TaggedWords(int s) {
  std::vector<std::string> items;
  for (int w = 0; w < CountWordInSentence(s); ++w) {
    items.push_back(Show(GetWord(s, w)) + "/" + Show(GetPOS(s, w)));
  }
  return Join(items, " ");
}

std::string Entities(int s) {
  std::vector<std::string> items;
  std::string open;  // the words of the entity begun so far
  for (int w = 0; w < CountWordInSentence(s); ++w) {
    const std::string tag = Show(GetNE(s, w));
    if (tag.size() < 3 || tag[1] != '-') continue;
    if (tag[0] == 'B' || tag[0] == 'S') open.clear();
    open += Show(GetWord(s, w));
    if (tag[0] == 'E' || tag[0] == 'S') {
      items.push_back(open + "/" + tag.substr(2));
      open.clear();
    }
  }
  return Join(items, " ");
}

std::vector<std::string> Arcs(int s) {
  std::vector<std::string> arcs;
  for (int w = 0; w < CountWordInSentence(s); ++w) {
    ParsePair parse{};
    if (GetParse(parse, s, w) != 0) {
      arcs.push_back("none(" + Show(GetWord(s, w)) + ")");
      continue;
    }
    const std::string head = parse.first < 0 ? "ROOT" : Show(GetWord(s, parse.first));
    arcs.push_back(Show(parse.second) + "(" + head + ", " + Show(GetWord(s, w)) + ")");
  }
  return arcs;
}

std::string Roles(int s) {
  std::vector<std::string> predicates;
  for (int w = 0; w < CountWordInSentence(s); ++w) {
    const int count = CountPredArgToWord(s, w);
    if (count == 0) continue;
    std::vector<const char*> types(static_cast<size_t>(count));
    std::vector<ArgSpan> spans(static_cast<size_t>(count));
    if (_GetPredArgToWord(types.data(), spans.data(), count, s, w) != 0) continue;
    std::string item = Show(GetWord(s, w)) + ":";
    for (int j = 0; j < count; ++j) {
      item += " " + Show(types[j]) + "[" + Span(s, spans[j].first, spans[j].second) + "]";
    }
    predicates.push_back(item);
  }
  return Join(predicates, "; ");
}

int FindWord(int s, const std::string& word) {
  for (int w = 0; w < CountWordInSentence(s); ++w) {
    if (Show(GetWord(s, w)) == word) return w;
  }
  return -1;
}

std::string Mismatch(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const size_t at = static_cast<size_t>(
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first -
      expected.begin());
  const size_t line_end = at == 0 ? std::string::npos : expected.rfind('\n', at - 1);
  const size_t from = line_end == std::string::npos ? 0 : line_end + 1;
  const auto context = [&](const std::string& text) { return text.substr(from, at - from + 80); };
  return "differ at byte " + std::to_string(at) + " of " + std::to_string(expected.size()) + "/" +
         std::to_string(actual.size()) + "\nexpected: " + context(expected) +
         "\nactual:   " + context(actual);
}

}  // namespace quorl::e2e
