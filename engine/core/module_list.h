// The module list of the batch run: which passes to run, in order.
//
// One module name per line, spelled as the interface names the pass. '#'
// starts a comment that runs to the end of the line; blanks around a name
// and lines left blank are ignored. A line holds at most one name.
#ifndef QUORL_ENGINE_CORE_MODULE_LIST_H_
#define QUORL_ENGINE_CORE_MODULE_LIST_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/status.h"

namespace quorl {

struct ModuleEntry {
  std::string name;
  int line;  // 1-based, for messages
};

// The modules the text lists, each accepted by is_known. On the first bad
// line returns kBadModuleList, leaves *modules empty and sets *error to one
// line naming the file, the line and the word, e.g.
//   list.conf:3: unknown module "FOO"
// with the word shown as QuotedName shows it. A leading UTF-8 byte-order
// mark is no part of the first line.
Status ParseModuleList(std::string_view text, std::string_view file_name,
                       const std::function<bool(std::string_view)>& is_known,
                       std::vector<ModuleEntry>* modules, std::string* error);

// ParseModuleList on a file; kIoError with "<path>: the module list is
// missing" when there is no such file, "<path>: cannot read the module list"
// when it cannot be read.
Status ReadModuleList(const char* path, const std::function<bool(std::string_view)>& is_known,
                      std::vector<ModuleEntry>* modules, std::string* error);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_MODULE_LIST_H_
