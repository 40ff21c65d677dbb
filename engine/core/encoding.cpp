/*
 * Converts text between GBK and UTF-8 one character at a time, and picks an encoding for a text by
 * counting the bytes each reading leaves undecoded. The scanning loops rest on decoders that
 * consume at least one byte per call, so they end on malformed input too. GBK pairs go through a
 * lazily built table in both directions, while UTF-8 is decoded and written by bit arithmetic. A
 * bad byte is reported as kInvalidChar, and the callers choose whether to count it, reject the
 * text or substitute a character.
 */
#include "engine/core/encoding.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "engine/core/messages.h"

namespace quorl {
namespace {

// GBK two-byte codes: lead 0x81..0xFE, trail 0x40..0xFE without 0x7F.
constexpr int kLeadFirst = 0x81, kLeadCount = 0xFE - 0x81 + 1;
// The 191 trail columns include one for 0x7F, which is never filled, so the index needs no
// adjustment around the gap.
constexpr int kTrailFirst = 0x40, kTrailCount = 0xFE - 0x40 + 1;

// The code page's two-byte table, taken from glibc's converter once, so that
// decoding a character is one array read instead of an iconv call.
class GbkTable {
 public:
  // The table is built on the first call; C++ makes that initialisation run once even when several
  // threads arrive together, and afterwards the table is only read.
  static const GbkTable& Get() {
    static const GbkTable table;
    return table;
  }
  char32_t Decode(unsigned char lead, unsigned char trail) const {
    // The range check also keeps the index honest: trail 0xFF would give column 191, which is the
    // first cell of the next lead's row.
    if (lead < kLeadFirst || lead > 0xFE || trail < kTrailFirst || trail > 0xFE ||
        trail == 0x7F) {
      return kInvalidChar;
    }
    // Row by lead, column by trail: bytes B0 A1 give 47 * 191 + 97 = 9074.
    return to_unicode_[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)];
  }
  // The two bytes of cp, or 0 when GBK has no code for it.
  uint16_t Encode(char32_t cp) const {
    auto it = from_unicode_.find(cp);
    return it == from_unicode_.end() ? 0 : it->second;
  }

 private:
  GbkTable() : to_unicode_(kLeadCount * kTrailCount, kInvalidChar) {
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;  // every two-byte code stays invalid
    for (int lead = kLeadFirst; lead <= 0xFE; ++lead) {
      for (int trail = kTrailFirst; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[8];
        char* inp = in;
        char* outp = reinterpret_cast<char*>(out);
        size_t inleft = 2, outleft = sizeof out;
        // Returns the converter to its initial state, so that a pair that failed cannot affect the
        // next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Exactly four output bytes means one UTF-32 code point; a pair that converts to anything
        // else keeps kInvalidChar.
        if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) ||
            sizeof out - outleft != 4) {
          continue;
        }
        char32_t cp = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
        to_unicode_[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)] = cp;
        // The first code wins where two codes share a character, so that
        // encoding is stable.
        from_unicode_.emplace(cp, static_cast<uint16_t>(lead << 8 | trail));
      }
    }
    iconv_close(cd);
  }

  std::vector<char32_t> to_unicode_;
  std::unordered_map<char32_t, uint16_t> from_unicode_;
};

size_t DecodeUtf8(std::string_view text, size_t pos, char32_t* cp) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t length;
  char32_t value, min;
  // Leads C0 and C1 could only begin overlong forms of ASCII, and leads above F4 would pass
  // U+10FFFF, so neither is accepted.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, value = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, value = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    *cp = kInvalidChar;
    return 1;
  }
  // A character cut off by the end of the text consumes one byte only, so its remaining bytes are
  // each examined, and counted, on their own.
  if (pos + length > text.size()) {
    *cp = kInvalidChar;
    return 1;
  }
  for (size_t i = 1; i < length; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      *cp = kInvalidChar;
      return 1;
    }
    // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
    value = value << 6 | (b & 0x3F);
  }
  // Rejects overlong forms, surrogates and values past Unicode's end: E0 80 80 yields 0, below the
  // minimum 0x800 for three bytes.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    *cp = kInvalidChar;
    return 1;
  }
  *cp = value;
  return length;
}

}  // namespace

const char* EncodingName(Encoding encoding) {
  return encoding == Encoding::kUtf8 ? "UTF-8" : "GBK";
}

Encoding DetectEncoding(std::string_view text) {
  // GBK's undecodable bytes first, then UTF-8's, which may stop as soon as
  // they outnumber GBK's: either way one whole pass at most.
  size_t gbk_invalid = 0;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += DecodeChar(text, pos, Encoding::kGbk, &cp);
    gbk_invalid += cp == kInvalidChar;
  }
  size_t utf8_invalid = 0;
  bool multi_byte = false;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    const size_t length = DecodeUtf8(text, pos, &cp);
    // A tie does not stop the scan, so UTF-8 wins with equal counts provided a multi-byte
    // character turns up.
    if (cp == kInvalidChar && ++utf8_invalid > gbk_invalid) return Encoding::kGbk;
    // Invalid bytes have length 1, so only a valid character can set this.
    multi_byte |= length > 1;
    pos += length;
  }
  // Pure ASCII and empty text read the same either way and come out as GBK.
  return multi_byte ? Encoding::kUtf8 : Encoding::kGbk;
}

Status EncodingSetting(std::optional<Encoding>* fixed, std::string* error) {
  // Reset first, so a rejected value also leaves *fixed unset.
  fixed->reset();
  const char* value = std::getenv("QUORL_ENCODING");
  if (value == nullptr || *value == '\0') return Status::kOk;
  if (strcasecmp(value, "gbk") == 0) {
    *fixed = Encoding::kGbk;
  } else if (strcasecmp(value, "utf-8") == 0 || strcasecmp(value, "utf8") == 0) {
    *fixed = Encoding::kUtf8;
  } else {
    if (error != nullptr) {
      *error = "QUORL_ENCODING=\"" + QuoteForMessage(value) +
               "\" is none of the encodings the library reads: gbk, utf-8 (or utf8)";
    }
    return Status::kBadSetting;
  }
  return Status::kOk;
}

size_t DecodeChar(std::string_view text, size_t pos, Encoding encoding, char32_t* cp) {
  if (encoding == Encoding::kUtf8) return DecodeUtf8(text, pos, cp);
  unsigned char lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  }
  if (pos + 1 < text.size()) {
    *cp = GbkTable::Get().Decode(lead, static_cast<unsigned char>(text[pos + 1]));
    // A failed pair gives up only its lead, so 81 20 decodes as one invalid byte followed by a
    // space.
    if (*cp != kInvalidChar) return 2;
  }
  *cp = kInvalidChar;
  return 1;
}

bool IsValidText(std::string_view text, Encoding encoding) {
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += DecodeChar(text, pos, encoding, &cp);
    if (cp == kInvalidChar) return false;
  }
  return true;
}

// Expects a real code point: kInvalidChar would fall into the four-byte branch and produce
// garbage, so callers replace it beforehand.
void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | cp >> 6));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | cp >> 12));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | cp >> 18));
    out->push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string ToUtf8(std::string_view text, Encoding encoding) {
  std::string out;
  // Sized for two-byte GBK characters growing to three bytes; it is only an estimate, as an
  // invalid byte alone becomes three.
  out.reserve(text.size() * 3 / 2);
  AppendToUtf8(text, encoding, &out);
  return out;
}

void AppendToUtf8(std::string_view text, Encoding encoding, std::string* out) {
  // Valid UTF-8 is copied whole; text with a bad byte takes the loop, which rewrites that byte as
  // U+FFFD.
  if (encoding == Encoding::kUtf8 && IsValidText(text, encoding)) {
    out->append(text);
    return;
  }
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += DecodeChar(text, pos, encoding, &cp);
    AppendUtf8(cp == kInvalidChar ? 0xFFFD : cp, out);
  }
}

// Mirrors AppendToUtf8 branch by branch without writing; the two must change together or the
// length stops matching the output.
size_t Utf8Length(std::string_view text, Encoding encoding) {
  if (encoding == Encoding::kUtf8 && IsValidText(text, encoding)) return text.size();
  size_t length = 0;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += DecodeChar(text, pos, encoding, &cp);
    if (cp == kInvalidChar) cp = 0xFFFD;
    length += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  }
  return length;
}

std::string FromUtf8(std::string_view utf8, Encoding encoding) {
  std::string out;
  // Enough for the whole result, since no character gets longer: two or more UTF-8 bytes become a
  // GBK pair or a single '?'.
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp;
    size_t length = DecodeUtf8(utf8, pos, &cp);
    if (cp == kInvalidChar) {
      out.push_back('?');
    } else if (encoding == Encoding::kUtf8 || cp < 0x80) {
      // Zero can stand for "no code" because real pairs have a lead of at least 0x81; ASCII is
      // copied here and never reaches the table.
      out.append(utf8.substr(pos, length));
    } else if (uint16_t code = GbkTable::Get().Encode(cp); code != 0) {
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    } else {
      out.push_back('?');
    }
    pos += length;
  }
  return out;
}

}  // namespace quorl
