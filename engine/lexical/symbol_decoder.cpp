/*
 * Builds the table that turns a GBK byte pair into a symbol with one read; the constructor fetches
 * it only for GBK, and otherwise the null pointer sends At to its other branches.
 */
#include "engine/lexical/symbol_decoder.h"

#include <vector>

namespace quorl::lexical {

static_assert(kSymbolCount < 0xFFFE && kSpaceSymbol != 0xFFFE);

SymbolDecoder::SymbolDecoder(Encoding encoding)
    : encoding_(encoding), gbk_(encoding == Encoding::kGbk ? GbkPairs() : nullptr) {}

const Symbol* SymbolDecoder::GbkPairs() {
  static const std::vector<Symbol> pairs = [] {
    std::vector<Symbol> table(128 * 256);
    char bytes[2];
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
      for (unsigned trail = 0; trail <= 0xFF; ++trail) {
        bytes[0] = static_cast<char>(lead);
        bytes[1] = static_cast<char>(trail);
        char32_t cp;
        const size_t length = DecodeChar(std::string_view(bytes, 2), 0, Encoding::kGbk, &cp);
        // Lead 0x81 with trail 0x40 lands at 1 << 8 | 0x40 = 320.
        table[(lead - 0x80) << 8 | trail] = length == 2 ? SymbolOf(cp) : kNoPair;
      }
    }
    return table;
  }();
  return pairs.data();
}

}  // namespace quorl::lexical
