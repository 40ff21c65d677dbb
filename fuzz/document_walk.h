// Reads the library's current document through every getter, in every index
// form, and aborts when two forms disagree or an out-of-range index gives
// anything but the empty answer.
#ifndef QUORL_FUZZ_DOCUMENT_WALK_H_
#define QUORL_FUZZ_DOCUMENT_WALK_H_

#include <string>

namespace quorl_fuzz {

// A canonical dump of the whole document (texts and every result of every
// word); two documents are the same exactly when their dumps are equal.
std::string WalkDocument();

}  // namespace quorl_fuzz

#endif  // QUORL_FUZZ_DOCUMENT_WALK_H_
