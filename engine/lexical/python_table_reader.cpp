/*
 * Reads Python literals from text_ piece by piece, so that a caller can walk a table of nested
 * brackets, strings and numbers without a full parser. The methods share the cursor pos_ and the
 * message error_: each successful read moves the cursor on, and the first failure is kept. A
 * caller typically finds a table with SeekAssignment, then alternates item reads with NextItem.
 * Since false can mean either "not there" or "failed", the error state tells the two apart.
 */
#include "engine/lexical/python_table_reader.h"

#include <algorithm>
#include <charconv>

#include "engine/core/encoding.h"

namespace quorl::lexical {
namespace {

bool IsIdentChar(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Always returns false, so callers can return its result directly. The line is found by counting
// newlines before pos_, so pos_ should still be near the fault when this is called.
bool PythonTableReader::Fail(std::string_view what) {
  if (!error_.empty()) return false;  // the first fault is the one worth reporting
  size_t line = 1 + std::count(text_.begin(), text_.begin() + std::min(pos_, text_.size()), '\n');
  error_ = "line " + std::to_string(line) + ": " + std::string(what);
  return false;
}

// Newlines count as space, so a literal may span lines. A backslash not directly followed by a
// newline is left for the caller to reject.
void PythonTableReader::SkipSpace() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      ++pos_;
    } else if (c == '#') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else if (c == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
      pos_ += 2;  // an explicit line joint
    } else {
      return;
    }
  }
}

// Searches forward from pos_ only, so tables must be sought in the order they appear. The name
// must start a line and end there or at a non-identifier character: "P" does not match "Pi = 1".
// The first match decides, and a missing '=' after it is a failure.
bool PythonTableReader::SeekAssignment(std::string_view name) {
  while (pos_ < text_.size()) {
    size_t line_end = text_.find('\n', pos_);
    if (line_end == std::string_view::npos) line_end = text_.size();
    std::string_view line = text_.substr(pos_, line_end - pos_);
    if (line.substr(0, name.size()) == name &&
        (line.size() == name.size() || !IsIdentChar(line[name.size()]))) {
      pos_ += name.size();
      return Expect('=');
    }
    pos_ = line_end + (line_end < text_.size() ? 1 : 0);
  }
  return Fail("no assignment to " + std::string(name));
}

// A mismatch is no error, but the space before it stays skipped.
bool PythonTableReader::Accept(char c) {
  if (failed()) return false;
  SkipSpace();
  if (pos_ < text_.size() && text_[pos_] == c) {
    ++pos_;
    return true;
  }
  return false;
}

bool PythonTableReader::Expect(char c) {
  if (Accept(c)) return true;
  if (failed()) return false;
  return Fail(pos_ < text_.size() ? std::string("expected '") + c + "'"
                                  : std::string("ends where '") + c + "' was expected");
}

// Call after each item; true means another follows. In "(1, 2,)" it returns true after 1, and
// false after 2 because the comma is followed by the closing bracket. False also comes with a
// failure, so check for that once the loop ends.
bool PythonTableReader::NextItem(char close) {
  if (Accept(close)) return false;
  if (failed()) return false;
  if (!Expect(',')) return false;
  return !Accept(close);
}

bool PythonTableReader::ReadEscape(std::u32string* out) {
  // pos_ is just past the backslash.
  if (pos_ >= text_.size()) return Fail("string not closed");
  char c = text_[pos_++];
  int digits = 0;
  switch (c) {
    case '\\': out->push_back('\\'); return true;
    case '\'': out->push_back('\''); return true;
    case '"': out->push_back('"'); return true;
    case 'a': out->push_back('\a'); return true;
    case 'b': out->push_back('\b'); return true;
    case 'f': out->push_back('\f'); return true;
    case 'n': out->push_back('\n'); return true;
    case 'r': out->push_back('\r'); return true;
    case 't': out->push_back('\t'); return true;
    case 'v': out->push_back('\v'); return true;
    // A backslash before a newline continues the string and adds no character.
    case '\n': return true;
    case 'x': digits = 2; break;
    case 'u': digits = 4; break;
    case 'U': digits = 8; break;
    default:
      if (c >= '0' && c <= '7') {
        char32_t value = c - '0';
        const auto octal = [&] {
          return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7';
        };
        // Up to three octal digits in all: \101 goes 1, 8, 65, which is 'A'.
        for (int i = 0; i < 2 && octal(); ++i) value = value * 8 + (text_[pos_++] - '0');
        out->push_back(value);
        return true;
      }
      return Fail(std::string("unknown escape \\") + c);
  }
  char32_t value = 0;
  // Exactly this many digits are required. Eight digits fill the 32 bits of value without losing
  // any, so the range check afterwards sees the full number.
  for (int i = 0; i < digits; ++i) {
    int h = pos_ < text_.size() ? HexValue(text_[pos_]) : -1;
    if (h < 0) return Fail("bad hexadecimal escape");
    value = value << 4 | static_cast<char32_t>(h);
    ++pos_;
  }
  if (value > 0x10FFFF) return Fail("escape beyond U+10FFFF");
  out->push_back(value);
  return true;
}

// *out is cleared first and may hold part of the string after a failure.
bool PythonTableReader::ReadString(std::u32string* out) {
  out->clear();
  if (failed()) return false;
  SkipSpace();
  if (pos_ < text_.size() && (text_[pos_] == 'u' || text_[pos_] == 'U')) ++pos_;
  if (pos_ >= text_.size() || (text_[pos_] != '\'' && text_[pos_] != '"')) {
    return Fail("expected a string");
  }
  char quote = text_[pos_++];
  while (true) {
    // A raw newline ends the search, so a missing quote is reported on its own line instead of
    // swallowing the rest of the text.
    if (pos_ >= text_.size() || text_[pos_] == '\n') return Fail("string not closed");
    char c = text_[pos_];
    if (c == quote) {
      ++pos_;
      return true;
    }
    if (c == '\\') {
      ++pos_;
      if (!ReadEscape(out)) return false;
    } else {
      char32_t cp;
      size_t length = DecodeChar(text_, pos_, Encoding::kUtf8, &cp);
      if (cp == kInvalidChar) return Fail("invalid UTF-8 in a string");
      out->push_back(cp);
      pos_ += length;
    }
  }
}

// The sign is read here because from_chars takes no '+'. *out is written only on success, and a
// failure puts pos_ back at the start of the number.
bool PythonTableReader::ReadNumber(double* out) {
  if (failed()) return false;
  SkipSpace();
  size_t start = pos_;
  bool negative = false;
  if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
    negative = text_[pos_] == '-';
    ++pos_;
  }
  const char* first = text_.data() + pos_;
  const char* last = text_.data() + text_.size();
  // Python spells no literal "inf" or "nan", which from_chars would take.
  if (first == last || !((*first >= '0' && *first <= '9') || *first == '.')) {
    pos_ = start;
    return Fail("expected a number");
  }
  double value;
  // from_chars reads exactly what Python's float() does for these literals,
  // to the last bit, and ignores the locale.
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // The character after the number must not continue an identifier: "1_000" stops after 1 and
  // "0x10" after 0, and both are refused. A value out of double's range, such as 1e999, sets ec
  // and is refused too.
  if (ec != std::errc() || end == first || (end < last && IsIdentChar(*end))) {
    pos_ = start;
    return Fail("expected a number");
  }
  pos_ += end - first;
  *out = negative ? -value : value;
  return true;
}

// Trailing space and comments do not count as content. After an earlier failure this is false even
// if the text is used up.
bool PythonTableReader::AtEnd() {
  if (failed()) return false;
  SkipSpace();
  return pos_ >= text_.size();
}

}  // namespace quorl::lexical
