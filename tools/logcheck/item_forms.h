// The shapes of the items the driver writes, and how an item's fields are
// taken apart when a separator could also sit inside a text.
#ifndef QUORL_TOOLS_LOGCHECK_ITEM_FORMS_H_
#define QUORL_TOOLS_LOGCHECK_ITEM_FORMS_H_

#include <cstddef>
#include <string_view>

namespace logcheck {

enum class ItemForm {
  kAny,           // a sentence, a named-entity tag: any bytes
  kWordTag,       // "word/tag"
  kSense,         // "<tag, explanation>"
  kParse,         // "<head, relation>", head a decimal int
  kRoleGroup,     // "type first last", both decimal ints
  kVectorParse,   // "head,relation"
};

// How one item is written: its bytes, then the terminator, of which the
// first `kept` bytes belong to the item (the ">" of "<a, b> ").
struct ItemSyntax {
  std::string_view terminator;
  size_t kept;
  ItemForm form;
};

// True when `item` has the shape of `form`.
bool ItemParses(ItemForm form, std::string_view item);

// A decimal int as the driver writes one: an optional '-' and digits.
bool IsDecimalInt(std::string_view text);

// "word/tag": the tag is what follows the last '/', since tags hold none.
bool SplitWordTag(std::string_view item, std::string_view* word, std::string_view* tag);

// "<tag, explanation>": the tag ends at the first ", ", since explanations
// may hold ", " but tags do not.
bool SplitSense(std::string_view item, std::string_view* tag, std::string_view* explanation);

// "<head, relation>": the head is an int, so the first ", " ends it.
bool SplitParse(std::string_view item, std::string_view* head, std::string_view* relation);

// "head,relation" of the vector form: the first ',' ends the int.
bool SplitVectorParse(std::string_view item, std::string_view* head,
                      std::string_view* relation);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_ITEM_FORMS_H_
