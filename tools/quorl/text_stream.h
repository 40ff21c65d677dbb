// An input read in blocks of whole lines, so that memory stays bounded
// whatever the input's size, and the input's encoding, fixed once for the
// whole stream.
#ifndef QUORL_TOOLS_QUORL_TEXT_STREAM_H_
#define QUORL_TOOLS_QUORL_TEXT_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "quorl/types.h"

namespace quorl_cli {

// The size of a block: big enough that the per-call work of an analysis
// does not show, small enough that its results stay a few megabytes.
inline constexpr size_t kBlockBytes = 256 * 1024;

// A piece of the input. Whole lines, ends included, unless a line is longer
// than a block: then it comes in pieces, each ending after a sentence end
// where there is one.
struct Block {
  std::string text;
  uint64_t offset = 0;          // of text's first byte in the input
  bool continues_line = false;  // text starts inside a line the last block began
  bool line_goes_on = false;    // text ends inside a line the next block goes on with
};

class TextStream {
 public:
  // Reads the open descriptor fd, which it neither owns nor closes. With a
  // fixed encoding, that one; else the encoding is decided on the first
  // block that holds a byte outside ASCII: UTF-8 when the block reads as
  // UTF-8, GBK otherwise, and kept for the rest of the stream.
  TextStream(int fd, std::optional<quorl::Encoding> fixed, size_t block_bytes = kBlockBytes);

  enum class Result { kBlock, kEnd, kError };
  // The next block in *block; kEnd after the last; kError with *error
  // saying why (as strerror does) when the descriptor cannot be read.
  // A descriptor in non-blocking mode is waited on, not given up on.
  Result Next(Block* block, std::string* error);

  // The stream's encoding: fixed, decided, or UTF-8 while it has read only ASCII.
  quorl::Encoding encoding() const { return encoding_.value_or(quorl::Encoding::kUtf8); }
  // Bytes handed out so far.
  uint64_t consumed() const { return consumed_; }

 private:
  // Reads more bytes into the buffer; false on error, with eof_ set at the end.
  bool Fill(std::string* error);
  void Decide(std::string_view text, bool cut);

  int fd_;
  std::optional<quorl::Encoding> encoding_;
  size_t block_bytes_;
  std::string buffer_;
  size_t start_ = 0;  // the first unread byte in buffer_
  uint64_t consumed_ = 0;
  bool eof_ = false;
  bool inside_line_ = false;
};

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_TEXT_STREAM_H_
