/*
 * Turns one sentence of the library's current document into strings by looping over its word
 * indices and asking the exported getters again for each word. Nothing is kept between calls, so a
 * view shows whatever document is current at that moment. Texts from the library pass through
 * Show, so a null getter result appears as "-" and can still be joined.
 */
#include "tests/support/current_document.h"

#include <vector>

#include "analysis/quorl_dll.h"

namespace quorl::testing {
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

// The words of sentence s from first to last, joined.
std::string Span(int s, int first, int last) {
  std::string text;
  // Both ends are included: 2 to 2 gives one word, and last below first gives an empty text.
  for (int w = first; w <= last; ++w) text += Show(GetWord(s, w));
  return text;
}

}  // namespace

std::string Show(const char* text) { return text == nullptr ? "-" : text; }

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
    // Passes over a tag with no type part, such as the "-" that Show gives for null; the entity
    // begun so far stays open.
    if (tag.size() < 3 || tag[1] != '-') continue;
    // B and S drop whatever was open. Tags B-ORG, I-ORG, E-ORG on three words give one item, the
    // three words joined and then "/ORG".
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
    // A negative head means the word hangs from the root.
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
    // A word whose arguments cannot be read is left out of the view.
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

}  // namespace quorl::testing
