// Standard output written whole, also when it is a pipe in non-blocking mode.
#ifndef QUORL_TOOLS_QUORL_FD_OUTPUT_H_
#define QUORL_TOOLS_QUORL_FD_OUTPUT_H_

#include <string>

namespace quorl_cli {

// Writes all of *text to descriptor fd and empties it. false, with *error
// saying why (as strerror does), when the descriptor takes no more.
bool WriteAllTo(int fd, std::string* text, std::string* error);

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_FD_OUTPUT_H_
