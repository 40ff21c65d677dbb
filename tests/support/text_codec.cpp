/*
 * Converts text between GBK and UTF-8 through one iconv loop, and switches the encoding variable
 * for a scope. FromUtf8 and ToUtf8 convert only for GBK and otherwise copy. The environment
 * belongs to the whole process, so nested ScopedEncoding objects must end in reverse order.
 */
#include "tests/support/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tests/support/support_failure.h"

namespace quorl::testing {
namespace {

std::string Convert(std::string_view text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open signals failure with -1 cast to its handle type, not with null.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    SupportFailure(std::string("iconv cannot convert ") + from + " to " + to);
    return {};
  }
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  while (in_left > 0) {
    char* next = buffer;
    size_t out_left = sizeof buffer;
    const size_t done = iconv(cd, &in, &in_left, &next, &out_left);
    // Appended before the error is looked at, so the output keeps what was converted ahead of a
    // fault.
    out.append(buffer, static_cast<size_t>(next - buffer));
    // E2BIG only means that the buffer is full; iconv has moved in and in_left forward, and the
    // next round continues from there.
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      SupportFailure(std::string(from) + " to " + to + ": cannot convert byte " +
                     std::to_string(in - text.data()) + " of " + std::to_string(text.size()) +
                     " (" + std::strerror(errno) + ")");
      break;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) { return Convert(gbk, "GBK", "UTF-8"); }
std::string Utf8ToGbk(std::string_view utf8) { return Convert(utf8, "UTF-8", "GBK"); }

std::string FromUtf8(std::string_view utf8, Encoding encoding) {
  return encoding == Encoding::kGbk ? Utf8ToGbk(utf8) : std::string(utf8);
}

std::string ToUtf8(std::string_view text, Encoding encoding) {
  return encoding == Encoding::kGbk ? GbkToUtf8(text) : std::string(text);
}

ScopedEncoding::ScopedEncoding(Encoding encoding) {
  const char* old = std::getenv("QUORL_ENCODING");
  had_value_ = old != nullptr;
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  if (had_value_) old_value_ = old;
  setenv("QUORL_ENCODING", encoding == Encoding::kGbk ? "gbk" : "utf-8", 1);
}

ScopedEncoding::~ScopedEncoding() {
  // A variable that was unset is removed again, not left behind as an empty value.
  if (had_value_) {
    setenv("QUORL_ENCODING", old_value_.c_str(), 1);
  } else {
    unsetenv("QUORL_ENCODING");
  }
}

}  // namespace quorl::testing

namespace quorl {

void PrintTo(Encoding encoding, std::ostream* out) {
  *out << (encoding == Encoding::kGbk ? "GBK" : "UTF-8");
}

}  // namespace quorl
