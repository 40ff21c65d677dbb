// Byte-wise tests on texts held as string_views.
#ifndef QUORL_ENGINE_CORE_TEXT_VIEW_H_
#define QUORL_ENGINE_CORE_TEXT_VIEW_H_

#include <string_view>

namespace quorl {

inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

inline bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_TEXT_VIEW_H_
