/*
 * Tests whether one item has a given shape and cuts it into fields that are views into the
 * caller's bytes, so they last only as long as those bytes. ItemParses picks the check for a form
 * and drops the fields; the Split functions hand them out, and are to be read only after a true
 * result.
 */
#include "tools/logcheck/item_forms.h"

namespace logcheck {

bool IsDecimalInt(std::string_view text) {
  // A lone "-" is empty after this and fails below; length is not limited, so a passing text may
  // still overflow an int.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool SplitWordTag(std::string_view item, std::string_view* word, std::string_view* tag) {
  const size_t slash = item.rfind('/');
  if (slash == std::string_view::npos) return false;
  *word = item.substr(0, slash);
  *tag = item.substr(slash + 1);
  return true;
}

bool SplitSense(std::string_view item, std::string_view* tag, std::string_view* explanation) {
  // The shortest match, "<, >", has four bytes and gives two empty fields.
  if (item.size() < 4 || item.front() != '<' || item.back() != '>') return false;
  const std::string_view inside = item.substr(1, item.size() - 2);
  const size_t comma = inside.find(", ");
  if (comma == std::string_view::npos) return false;
  *tag = inside.substr(0, comma);
  *explanation = inside.substr(comma + 2);
  return true;
}

bool SplitParse(std::string_view item, std::string_view* head, std::string_view* relation) {
  std::string_view tag;
  // The relation is written before the head is tested, so it may change even when the result is
  // false.
  if (!SplitSense(item, &tag, relation) || !IsDecimalInt(tag)) return false;
  *head = tag;
  return true;
}

bool SplitVectorParse(std::string_view item, std::string_view* head,
                      std::string_view* relation) {
  const size_t comma = item.find(',');
  if (comma == std::string_view::npos || !IsDecimalInt(item.substr(0, comma))) return false;
  *head = item.substr(0, comma);
  *relation = item.substr(comma + 1);
  return true;
}

namespace {

// "type first last": the two ints are the last two blank-separated fields;
// the type may hold blanks of its own.
bool IsRoleGroup(std::string_view item) {
  const size_t last_blank = item.rfind(' ');
  // With the only blank at 0, last_blank - 1 would wrap and find it again, so " 5" would pass with
  // 5 as both ints.
  if (last_blank == std::string_view::npos || last_blank == 0) return false;
  const size_t first_blank = item.rfind(' ', last_blank - 1);
  if (first_blank == std::string_view::npos) return false;
  return IsDecimalInt(item.substr(last_blank + 1)) &&
         IsDecimalInt(item.substr(first_blank + 1, last_blank - first_blank - 1));
}

}  // namespace

bool ItemParses(ItemForm form, std::string_view item) {
  std::string_view a;
  std::string_view b;
  switch (form) {
    case ItemForm::kAny:
      return true;
    case ItemForm::kWordTag:
      return SplitWordTag(item, &a, &b);
    case ItemForm::kSense:
      return SplitSense(item, &a, &b);
    case ItemForm::kParse:
      return SplitParse(item, &a, &b);
    case ItemForm::kRoleGroup:
      return IsRoleGroup(item);
    case ItemForm::kVectorParse:
      return SplitVectorParse(item, &a, &b);
  }
  // Reached only by a value outside the enumerators.
  return false;
}

}  // namespace logcheck
