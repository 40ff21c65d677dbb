/*
 * Cuts the text regions of a log into items, units and vector lines. SplitLines finds the lines,
 * CutItems cuts a line at its terminators, and the Cut functions differ in where their region has
 * its outer newline and in whether lines are units. Items of all units lie in one flat list, with
 * unit_first marking the borders. They are views, so the region, or the storage of a regrouped
 * method, must outlive them.
 */
#include "tools/logcheck/method_items.h"

#include <utility>

namespace logcheck {
namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void AddUnit(std::string_view line, const ItemSyntax& syntax, MethodItems* method) {
  // The leading 0 lets unit k span unit_first[k] to unit_first[k + 1]: lines of 3 and 2 items give
  // {0, 3, 5}.
  if (method->unit_first.empty()) method->unit_first.push_back(0);
  method->unit_clean.push_back(CutItems(line, syntax, &method->items));
  method->unit_text.push_back(line);
  method->unit_first.push_back(method->items.size());
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text, std::string_view terminator) {
  std::vector<std::string_view> lines;
  size_t begin = 0;
  size_t search = 0;
  while (true) {
    const size_t newline = text.find('\n', search);
    // What is left is a line whatever its ending, so an empty text gives one empty line.
    if (newline == std::string_view::npos) {
      lines.push_back(text.substr(begin));
      return lines;
    }
    const std::string_view line = text.substr(begin, newline - begin);
    // A newline after an unfinished item belongs to a text, so the line goes on. With terminator "
    // ", "a b\nc \nd " gives the two lines "a b\nc " and "d ". An empty line stands as a line of
    // its own.
    if (!terminator.empty() && !line.empty() && !EndsWith(line, terminator)) {
      search = newline + 1;
      continue;
    }
    lines.push_back(line);
    begin = search = newline + 1;
  }
}

bool CutItems(std::string_view line, const ItemSyntax& syntax,
              std::vector<std::string_view>* items) {
  if (syntax.terminator.empty()) {
    items->push_back(line);
    return ItemParses(syntax.form, line);
  }
  bool clean = true;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = line.find(syntax.terminator, at);
    // A rest without a terminator is still kept as an item, so no bytes vanish, but the line is no
    // longer clean.
    if (end == std::string_view::npos) {
      items->push_back(line.substr(at));
      return false;
    }
    // `kept` is how much of the terminator stays with the item: with "> " and 1, "x> y> " gives
    // "x>" and "y>".
    const std::string_view item = line.substr(at, end + syntax.kept - at);
    clean = clean && ItemParses(syntax.form, item);
    items->push_back(item);
    at = end + syntax.terminator.size();
  }
  return clean;
}

MethodItems CutSentenceList(std::string_view region) {
  MethodItems method;
  method.unit_first.push_back(0);
  // An empty region has no sentences, whereas a lone newline is one empty sentence.
  if (region.empty()) return method;
  // The region starts with the newline of its first sentence.
  for (std::string_view sentence : SplitLines(region.substr(1), "")) {
    method.items.push_back(sentence);
    method.unit_text.push_back(sentence);
    method.unit_clean.push_back(true);
    method.unit_first.push_back(method.items.size());
  }
  return method;
}

MethodItems CutSentenceLines(std::string_view region, const ItemSyntax& syntax) {
  MethodItems method;
  method.unit_first.push_back(0);
  if (region.empty()) return method;
  // Every sentence line ends with a newline, the last one included.
  for (std::string_view line : SplitLines(region.substr(0, region.size() - 1), syntax.terminator)) {
    AddUnit(line, syntax, &method);
  }
  return method;
}

MethodItems CutRoleLines(std::string_view region, const ItemSyntax& syntax) {
  MethodItems method;
  method.unit_first.push_back(0);
  if (region.empty()) return method;
  // Every line starts with its own newline, so the last has none after it.
  for (std::string_view line : SplitLines(region.substr(1), syntax.terminator)) {
    AddUnit(line, syntax, &method);
  }
  return method;
}

MethodItems CutRegrouped(std::string_view region, const ItemSyntax& syntax) {
  MethodItems method;
  // The text lives on the heap so that the items pointing into it stay valid when the MethodItems
  // is moved.
  method.storage = std::make_unique<std::string>();
  method.storage->reserve(region.size());
  for (char c : region) {
    if (c != '\n') method.storage->push_back(c);
  }
  // The units stay unset and the clean flag is dropped, because these lines are not sentences;
  // CompareInOrder checks the form of each differing item itself.
  CutItems(*method.storage, syntax, &method.items);
  return method;
}

VectorLines CutVectorLines(std::string_view region, size_t lines_per_sentence,
                           std::string_view terminator) {
  VectorLines vector;
  if (region.empty()) return vector;
  const std::vector<std::string_view> lines =
      SplitLines(region.substr(0, region.size() - 1), terminator);
  // 5 lines at 2 per sentence cannot be paired, so no sentence is returned at all.
  // lines_per_sentence must be 1 or 2: zero would divide by zero and more would overrun the array
  // below.
  if (lines.size() % lines_per_sentence != 0) {
    vector.paired = false;
    return vector;
  }
  for (size_t at = 0; at < lines.size(); at += lines_per_sentence) {
    std::array<std::string_view, 2> sentence;
    for (size_t k = 0; k < lines_per_sentence; ++k) sentence[k] = lines[at + k];
    vector.sentences.push_back(sentence);
  }
  return vector;
}

}  // namespace logcheck
