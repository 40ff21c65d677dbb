/*
 * Turns a module list into entries, in file order, that the caller's is_known has accepted.
 * ReadModuleList loads the file and hands its text to ParseModuleList, which strips the comment
 * and the outer blanks from each line and checks what remains. The first bad line ends the parse
 * with an empty list, so a caller never acts on part of one.
 */
#include "engine/core/module_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "engine/core/blank.h"
#include "engine/core/file_io.h"
#include "engine/core/messages.h"

namespace quorl {

namespace {

bool IsBlankByte(char c) { return IsBlank(static_cast<unsigned char>(c)); }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlankByte(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankByte(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

Status ParseModuleList(std::string_view text, std::string_view file_name,
                       const std::function<bool(std::string_view)>& is_known,
                       std::vector<ModuleEntry>* modules, std::string* error) {
  modules->clear();
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int line_number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without a newline this is one past text.size(), which ends the loop.
    start = end + 1;
    ++line_number;
    // The comment goes before the trim, so blanks in front of '#' fall away too. Without a '#',
    // find gives npos and the whole line stays.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    // The line is trimmed, so a blank found here lies between two words: for "A B C" the message
    // names B.
    for (size_t i = 0; i < line.size(); ++i) {
      if (!IsBlankByte(line[i])) continue;
      std::string_view extra = Trim(line.substr(i));
      extra = extra.substr(0, std::find_if(extra.begin(), extra.end(), IsBlankByte) - extra.begin());
      *error = QuoteForMessage(file_name) + ":" + std::to_string(line_number) +
               ": more than one module on a line: " + QuotedName(extra);
      modules->clear();
      return Status::kBadModuleList;
    }
    const std::string_view name = line;
    if (!is_known(name)) {
      *error = QuoteForMessage(file_name) + ":" + std::to_string(line_number) +
               ": unknown module " + QuotedName(name);
      modules->clear();
      return Status::kBadModuleList;
    }
    modules->push_back(ModuleEntry{std::string(name), line_number});
  }
  return Status::kOk;
}

Status ReadModuleList(const char* path, const std::function<bool(std::string_view)>& is_known,
                      std::vector<ModuleEntry>* modules, std::string* error) {
  modules->clear();
  std::string text;
  if (ReadWholeFile(path, &text, nullptr, kDataFileLimits) != Status::kOk) {
    struct stat info;
    // lstat looks at a link itself, so a dangling link counts as unreadable, not as missing.
    const bool missing = lstat(path, &info) != 0 && errno == ENOENT;
    *error = QuoteForMessage(path) +
             (missing ? ": the module list is missing" : ": cannot read the module list");
    return Status::kIoError;
  }
  return ParseModuleList(text, path, is_known, modules, error);
}

}  // namespace quorl
