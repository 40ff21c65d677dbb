// Outcomes of the library's operations. The KAVRO interface hands them out
// as ints, so the values are fixed: 0 is success, every other value a
// distinct failure.
#ifndef QUORL_STATUS_H_
#define QUORL_STATUS_H_

#include "quorl/api.h"

namespace quorl {

enum class Status : int {
  kOk = 0,               // success
  kBadArgument = 1,      // a null pointer, a negative count or an array of the wrong size
  kOutOfRange = 2,       // an index outside the document, or a span outside its sentence
  kNotComputed = 3,      // the pass that fills this value has not run on it
  kIoError = 4,          // a file could not be opened, read, written or renamed
  kBadXml = 5,           // a saved document is malformed, of another schema or inconsistent
  kBadModuleList = 6,    // the module list names an unknown module or cannot be read
  kPassUnavailable = 7,  // the linguistic data the pass needs is missing or unreadable
  kTooLarge = 8,         // the document outgrows the 32-bit offsets of its records
  kInternal = 9,         // an unexpected failure (out of memory, ...) caught at the boundary
  kBadData = 10,         // the linguistic data the pass needs is there but malformed
  kBadSetting = 11,      // an environment setting (QUORL_...) has a value the library does not know
};

// A short lower-case phrase for messages, e.g. "cannot read or write the file";
// "unknown status" for a value that is none of the above.
QUORL_API const char* StatusMessage(Status status);

}  // namespace quorl

#endif  // QUORL_STATUS_H_
