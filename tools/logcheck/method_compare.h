// Compares two methods of a test that write their items in the same form:
// the same results give the same bytes and so the same items, whatever the
// texts hold, which makes every difference found here a real one.
#ifndef QUORL_TOOLS_LOGCHECK_METHOD_COMPARE_H_
#define QUORL_TOOLS_LOGCHECK_METHOD_COMPARE_H_

#include <string>

#include "tools/logcheck/findings.h"
#include "tools/logcheck/item_forms.h"
#include "tools/logcheck/method_items.h"

namespace logcheck {

// Names for the findings of one comparison.
struct Comparison {
  std::string test;
  std::string method;
  std::string reference;
  std::string unit;  // what a unit of the reference is: "sentence", "predicate"
  ItemForm form = ItemForm::kAny;
  bool items_are_units = false;  // a list of sentences: findings name no item
};

// The note a difference carries when an item involved lacks its form: the
// difference is real, but a separator inside a text may have cut the items
// shown in the wrong places.
extern const char kUncertainCut[];

// Compares the method's items in order with all the reference's items, its
// units ignored (the regrouped first method of a token test, whose lines
// are not sentences; a list of sentences). Newlines inside the reference's
// items are ignored, as the regrouping dropped them from the method.
RowCounts CompareInOrder(const Comparison& comparison, const MethodItems& method,
                         const MethodItems& reference, const FindingSink& sink);

// Pairs the method's units with the reference's, then the items of paired
// units that differ. A unit with no counterpart is one finding.
RowCounts CompareByUnit(const Comparison& comparison, const MethodItems& method,
                        const MethodItems& reference, const FindingSink& sink);

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_METHOD_COMPARE_H_
