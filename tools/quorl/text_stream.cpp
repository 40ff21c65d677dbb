/*
 * Reads a descriptor into a buffer and hands it out as blocks that end at a line end where
 * possible. Next calls Fill until a block's worth is unread or the input ends, picks the cut, and
 * settles the encoding through Decide.
 */
#include "tools/quorl/text_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "tools/quorl/char_codec.h"

namespace quorl_cli {
namespace {

constexpr size_t kReadBytes = 64 * 1024;

}  // namespace

TextStream::TextStream(int fd, std::optional<quorl::Encoding> fixed, size_t block_bytes)
    : fd_(fd), encoding_(fixed), block_bytes_(block_bytes > 0 ? block_bytes : 1) {}

bool TextStream::Fill(std::string* error) {
  // Unread bytes move to the front, so the buffer never outgrows a block and a read.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  const size_t had = buffer_.size();
  buffer_.resize(had + kReadBytes);
  for (;;) {
    const ssize_t got = read(fd_, buffer_.data() + had, kReadBytes);
    if (got >= 0) {
      buffer_.resize(had + static_cast<size_t>(got));
      if (got == 0) eof_ = true;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd wait = {fd_, POLLIN, 0};
      if (poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
    }
    // Kept before the buffer is touched, as later calls may change errno.
    const int fault = errno;
    buffer_.resize(had);
    *error = std::strerror(fault);
    return false;
  }
}

// Pure ASCII decides nothing, so the choice waits for a later block; once made it stays.
void TextStream::Decide(std::string_view text, bool cut) {
  if (encoding_ || !HasNonAscii(text)) return;
  encoding_ = IsValidUtf8(text, cut) ? quorl::Encoding::kUtf8 : quorl::Encoding::kGbk;
}

TextStream::Result TextStream::Next(Block* block, std::string* error) {
  while (!eof_ && buffer_.size() - start_ < block_bytes_) {
    if (!Fill(error)) return Result::kError;
  }
  const std::string_view rest = std::string_view(buffer_).substr(start_);
  if (rest.empty()) return Result::kEnd;

  size_t take;
  bool cut = false;
  // With blocks of 10 bytes, "abc\ndef\nghijk" is cut after the second line end: 8 bytes go out
  // and "ghijk" waits for the next call.
  const std::string_view window = rest.substr(0, block_bytes_);
  const size_t newline = window.rfind('\n');
  if (newline != std::string_view::npos) {
    take = newline + 1;
  } else if (eof_ && rest.size() <= block_bytes_) {
    take = rest.size();  // the last line, without its end
  } else {
    cut = true;
    // Must come before LongLineCut, which needs the encoding; true tells the check that the window
    // may end inside a character.
    Decide(window, true);
    take = LongLineCut(window, encoding());
  }
  block->text.assign(rest.substr(0, take));
  block->offset = consumed_;
  // Read before inside_line_ is updated below, so it tells how the previous block ended.
  block->continues_line = inside_line_;
  block->line_goes_on = cut;
  Decide(block->text, false);
  inside_line_ = cut;
  start_ += take;
  consumed_ += take;
  return Result::kBlock;
}

}  // namespace quorl_cli
