/*
 * Loops over write until the whole string is out, since one call may take only part of it, and
 * empties the string on success and on failure alike.
 */
#include "tools/quorl/fd_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorl_cli {

bool WriteAllTo(int fd, std::string* text, std::string* error) {
  size_t done = 0;
  while (done < text->size()) {
    const ssize_t wrote = write(fd, text->data() + done, text->size() - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A full pipe is waited on with poll, without a timeout, instead of spinning on write.
      pollfd wait = {fd, POLLOUT, 0};
      if (poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
    }
    *error = wrote < 0 ? std::strerror(errno) : "nothing written";
    text->clear();
    return false;
  }
  text->clear();
  return true;
}

}  // namespace quorl_cli
