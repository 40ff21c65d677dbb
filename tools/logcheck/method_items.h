// A method's text cut into units (a sentence, or a word with arguments) and
// the units into items, the way the driver wrote them.
#ifndef QUORL_TOOLS_LOGCHECK_METHOD_ITEMS_H_
#define QUORL_TOOLS_LOGCHECK_METHOD_ITEMS_H_

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/logcheck/item_forms.h"

namespace logcheck {

struct MethodItems {
  std::vector<std::string_view> items;
  // Unit u holds items [unit_first[u], unit_first[u + 1]); one more entry
  // than there are units. Empty for a method without units.
  std::vector<size_t> unit_first;
  std::vector<std::string_view> unit_text;  // a unit's bytes without its newline
  std::vector<bool> unit_clean;             // every item of the unit has its form
  // The bytes the items point into when they are not the log's own.
  std::unique_ptr<std::string> storage;

  size_t units() const { return unit_text.size(); }
  size_t UnitSize(size_t unit) const { return unit_first[unit + 1] - unit_first[unit]; }
};

// The sentence lists of the sentence-splitting test: "\n" and a sentence,
// repeated. Every sentence is a unit of one item.
MethodItems CutSentenceList(std::string_view region);

// The second and third methods of a token test: a line per sentence.
MethodItems CutSentenceLines(std::string_view region, const ItemSyntax& syntax);

// The first method of a token test, regrouped: its lines of fifteen words
// joined (newlines dropped) and cut into items. It has no units.
MethodItems CutRegrouped(std::string_view region, const ItemSyntax& syntax);

// A method of the semantic-role test: "\n" and a line per word that has
// arguments; each argument group is an item.
MethodItems CutRoleLines(std::string_view region, const ItemSyntax& syntax);

// A method of a vector test: `lines_per_sentence` lines (1 or 2) per sentence.
struct VectorLines {
  std::vector<std::array<std::string_view, 2>> sentences;
  bool paired = true;  // false: the line count is not a multiple, so a text holds a newline
};
VectorLines CutVectorLines(std::string_view region, size_t lines_per_sentence,
                           std::string_view terminator);

// Cuts one line into items at `syntax.terminator`; false when an item lacks
// its form (bytes after the last terminator count as such an item).
bool CutItems(std::string_view line, const ItemSyntax& syntax,
              std::vector<std::string_view>* items);

// Splits `text` at its newlines into lines. The driver ends every non-empty
// line of items with a terminator, so a non-empty line that does not end
// with `terminator` cannot be a whole line: its newline came from a text,
// and the line is joined with the next one (the newline stays inside).
std::vector<std::string_view> SplitLines(std::string_view text, std::string_view terminator);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_METHOD_ITEMS_H_
