/*
 * Gives each Status a fixed English phrase, as a string literal that stays valid for the whole run
 * and is not to be freed.
 */
#include "engine/core/status.h"

namespace quorl {

const char* StatusMessage(Status status) {
  switch (status) {
    case Status::kOk:
      return "success";
    case Status::kBadArgument:
      return "bad argument";
    case Status::kOutOfRange:
      return "index out of range";
    case Status::kNotComputed:
      return "value not computed";
    case Status::kIoError:
      return "cannot read or write the file";
    case Status::kBadXml:
      return "not a valid saved document";
    case Status::kBadModuleList:
      return "bad module list";
    case Status::kPassUnavailable:
      return "the data the pass needs is missing";
    case Status::kTooLarge:
      return "document too large";
    case Status::kInternal:
      return "internal error";
    case Status::kBadData:
      return "the data the pass needs is malformed";
    case Status::kBadSetting:
      return "unknown value of a setting";
  }
  // Stands after the switch instead of in a default case, so compilers can still warn about an
  // enumerator without a case.
  return "unknown status";
}

}  // namespace quorl
