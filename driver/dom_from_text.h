// Builds the library's document from an in-memory text.
#ifndef QUORL_DRIVER_DOM_FROM_TEXT_H_
#define QUORL_DRIVER_DOM_FROM_TEXT_H_

#include <string>

// Passes text's characters, zero-terminated and uncopied, to
// CreateDOMFromString; returns its status.
int CreateDOMFromText(const std::string& text);

#endif  // QUORL_DRIVER_DOM_FROM_TEXT_H_
