// Decoding text straight into the segmenter's symbols, one step per
// character: ASCII and GBK pairs by table, UTF-8's three-byte characters
// (every Han character among them) inline. The same characters and lengths
// as DecodeChar, the same symbols as SymbolOf.
#ifndef QUORL_ENGINE_LEXICAL_SYMBOL_DECODER_H_
#define QUORL_ENGINE_LEXICAL_SYMBOL_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/encoding.h"
#include "engine/lexical/char_class.h"

namespace quorl::lexical {

struct SymbolAt {
  Symbol symbol;
  uint32_t length;  // in bytes, at least 1
};

class SymbolDecoder {
 public:
  explicit SymbolDecoder(Encoding encoding);

  // The character that starts at text[pos] (pos < text.size()).
  // Inlined always: it runs once per character of every text.
  __attribute__((always_inline)) SymbolAt At(std::string_view text, size_t pos) const {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) return {kAsciiSymbols[b0], 1};
    if (gbk_ != nullptr) {
      if (pos + 1 < text.size()) {
        const Symbol s = gbk_[(b0 - 0x80u) << 8 | byte(pos + 1)];
        if (s != kNoPair) return {s, 2};
      }
      return {kOtherSymbol, 1};
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && pos + 2 < text.size()) {
      const unsigned char b1 = byte(pos + 1), b2 = byte(pos + 2);
      if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
        const char32_t cp = char32_t{b0 & 0x0Fu} << 12 | char32_t{b1 & 0x3Fu} << 6 | (b2 & 0x3Fu);
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) return {SymbolOf(cp), 3};
      }
      return {kOtherSymbol, 1};
    }
    char32_t cp;
    const size_t length = DecodeChar(text, pos, encoding_, &cp);
    return {SymbolOf(cp), static_cast<uint32_t>(length)};
  }

 private:
  static constexpr Symbol kNoPair = 0xFFFE;  // no symbol has this value
  // By (lead - 0x80) << 8 | trail: the pair's symbol, or kNoPair when the
  // two bytes are no GBK character. Built once per process.
  static const Symbol* GbkPairs();

  Encoding encoding_;
  const Symbol* gbk_ = nullptr;  // for GBK only
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_SYMBOL_DECODER_H_
