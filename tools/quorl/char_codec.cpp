#include "tools/quorl/char_codec.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace quorl_cli {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length a UTF-8 lead byte announces, and the range its second byte
// must fall in (which rules out overlong forms and surrogates); 0 when the
// byte leads no character.
struct Utf8Lead {
  size_t length;
  unsigned char low;
  unsigned char high;
};

Utf8Lead LeadOf(unsigned char byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// How many bytes of a UTF-8 character start at text[pos]: its length when
// whole and valid, 0 when it is cut short by the end of the text, -1 when
// the bytes form no character.
long Utf8Char(std::string_view text, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const Utf8Lead lead = LeadOf(byte(pos));
  if (lead.length == 0) return -1;
  for (size_t i = 1; i < lead.length; ++i) {
    if (pos + i >= text.size()) return 0;
    const unsigned char next = byte(pos + i);
    const bool fits = i == 1 ? next >= lead.low && next <= lead.high : IsContinuation(next);
    if (!fits) return -1;
  }
  return static_cast<long>(lead.length);
}

// The same for GBK (code page 936): a lead byte 0x81-0xFE and a trail byte
// 0x40-0xFE other than 0x7F.
long GbkChar(std::string_view text, size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return 1;
  if (byte == 0x80 || byte == 0xFF) return -1;
  if (pos + 1 >= text.size()) return 0;
  const auto trail = static_cast<unsigned char>(text[pos + 1]);
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : -1;
}

long CharAt(std::string_view text, size_t pos, quorl::Encoding encoding) {
  return encoding == quorl::Encoding::kUtf8 ? Utf8Char(text, pos) : GbkChar(text, pos);
}

bool EndsSentence(std::string_view character, quorl::Encoding encoding) {
  static constexpr std::array<std::string_view, 7> kUtf8Ends = {
      "\xE3\x80\x82", "\xEF\xBC\x81", "\xEF\xBC\x9F", "\xEF\xBC\x9B", "\xE2\x80\xA6", "!", "?"};
  static constexpr std::array<std::string_view, 7> kGbkEnds = {
      "\xA1\xA3", "\xA3\xA1", "\xA3\xBF", "\xA3\xBB", "\xA1\xAD", "!", "?"};
  const auto& ends = encoding == quorl::Encoding::kUtf8 ? kUtf8Ends : kGbkEnds;
  for (std::string_view end : ends) {
    if (character == end) return true;
  }
  return false;
}

// One converter for the process, opened on first use; GBK input is rare
// enough next to its cost that nothing is gained by more.
iconv_t GbkToUtf8() {
  static const iconv_t converter = iconv_open("UTF-8", "GBK");
  return converter;
}

void AppendGbkAsUtf8(std::string_view text, std::string* out) {
  const iconv_t converter = GbkToUtf8();
  size_t pos = 0;
  while (pos < text.size()) {
    const long length = GbkChar(text, pos);
    if (length == 1) {
      out->push_back(text[pos++]);
      continue;
    }
    // A run of two-byte characters goes to iconv at once.
    size_t end = pos;
    while (end < text.size() && GbkChar(text, end) == 2) end += 2;
    if (end == pos || converter == reinterpret_cast<iconv_t>(-1)) {
      out->append(kReplacement);
      pos += end == pos ? 1 : 2;
      continue;
    }
    std::array<char, 4096> buffer;
    char* in = const_cast<char*>(text.data() + pos);
    size_t in_left = end - pos;
    while (in_left > 0) {
      char* put = buffer.data();
      size_t put_left = buffer.size();
      const size_t done = iconv(converter, &in, &in_left, &put, &put_left);
      out->append(buffer.data(), static_cast<size_t>(put - buffer.data()));
      if (done == static_cast<size_t>(-1) && errno != E2BIG) {
        // A pair GBK leaves unassigned: one replacement for the pair.
        out->append(kReplacement);
        in += 2;
        in_left = in_left >= 2 ? in_left - 2 : 0;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
      }
    }
    pos = end;
  }
}

}  // namespace

const char* EncodingName(quorl::Encoding encoding) {
  return encoding == quorl::Encoding::kUtf8 ? "utf-8" : "gbk";
}

bool HasNonAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

bool IsValidUtf8(std::string_view text, bool allow_cut_end) {
  for (size_t pos = 0; pos < text.size();) {
    const long length = Utf8Char(text, pos);
    if (length < 0) return false;
    if (length == 0) return allow_cut_end;
    pos += static_cast<size_t>(length);
  }
  return true;
}

size_t CharLength(std::string_view text, size_t pos, quorl::Encoding encoding) {
  const long length = CharAt(text, pos, encoding);
  return length > 0 ? static_cast<size_t>(length) : 1;
}

size_t LongLineCut(std::string_view text, quorl::Encoding encoding) {
  size_t last_whole = 0;
  size_t last_end = 0;
  for (size_t pos = 0; pos < text.size();) {
    const long length = CharAt(text, pos, encoding);
    if (length == 0) break;  // a character the next block completes
    const size_t step = length > 0 ? static_cast<size_t>(length) : 1;
    if (EndsSentence(text.substr(pos, step), encoding)) last_end = pos + step;
    pos += step;
    last_whole = pos;
  }
  if (last_end > 0) return last_end;
  return last_whole > 0 ? last_whole : 1;
}

void AppendUtf8(std::string_view text, quorl::Encoding encoding, std::string* out) {
  if (encoding == quorl::Encoding::kGbk) {
    AppendGbkAsUtf8(text, out);
    return;
  }
  size_t pos = 0;
  while (pos < text.size()) {
    // Copy the longest valid run whole, then replace the byte that stopped it.
    size_t end = pos;
    for (long length; end < text.size() && (length = Utf8Char(text, end)) > 0;) {
      end += static_cast<size_t>(length);
    }
    out->append(text.substr(pos, end - pos));
    if (end < text.size()) {
      out->append(kReplacement);
      ++end;
    }
    pos = end;
  }
}

}  // namespace quorl_cli
