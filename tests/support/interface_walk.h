// Reading the library's current document through every Count and Get of its
// interface, in every index form, including indices just out of range.
#ifndef QUORL_TESTS_SUPPORT_INTERFACE_WALK_H_
#define QUORL_TESTS_SUPPORT_INTERFACE_WALK_H_

#include <string>

namespace quorl::testing {

// The per-word results a dump shows, to be or-ed together.
enum Column : unsigned {
  kPos = 1,
  kNe = 2,
  kSense = 4,
  kParse = 8,
  kArguments = 16,
  kEveryColumn = 31,
};

// The current document as text: its counts, then a line per paragraph,
// sentence and word, each word with the chosen results ("-" for one not
// computed). Texts are quoted, control bytes escaped and every other byte
// kept, so that the dump of a GBK document converts to UTF-8 as its texts
// do. Two documents read the same exactly when their full dumps are equal.
std::string DumpDocument(unsigned columns = kEveryColumn);

struct InterfaceWalk {
  std::string dump;      // DumpDocument()
  std::string problems;  // a line per broken rule, the first dozen then a count; "" for none
};

// Reads the whole current document through every Count and Get, checking
// on the way that:
// - counts are never negative, and paragraphs' sentences and sentences'
//   words add up to the document's;
// - the (w), (s, w) and (p, s, w) forms of every getter, and (s) and (p, s)
//   of every sentence and array call, hand out the same texts: the very same
//   pointers, which the library keeps once (sense tags and explanations,
//   parse labels and argument types included), and the same numbers;
// - the array forms give what the single getters give, fill exactly count
//   slots and refuse any other count; a pair getter that fails leaves the
//   caller's record as it was;
// - heads and argument spans lie inside their sentence;
// - indices just out of range (-1, the count, one past it, INT_MIN and
//   INT_MAX) in every family give null, 0 or a non-zero status.
InterfaceWalk WalkInterface();

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_INTERFACE_WALK_H_
