/*
 * Gives each code point its symbol and each ASCII word symbol its kind. ASCII goes through one
 * table built at compile time, Han by subtraction, and the rest through a test for wide spaces.
 * The order of kAsciiWordChars fixes the symbol numbers, and SymbolOf and AsciiKindOf rely on the
 * same order.
 */
#include "engine/lexical/char_class.h"

#include <array>

namespace quorl::lexical {
namespace {

constexpr char kAsciiWordChars[] =
    "#&+.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
// sizeof counts the closing zero, hence the - 1; the 67 characters must fill the range up to
// kSymbolCount exactly.
static_assert(sizeof kAsciiWordChars - 1 == kSymbolCount - kFirstAsciiSymbol);

struct AsciiTable {
  std::array<Symbol, 128> symbol{};
  std::array<AsciiKind, kSymbolCount - kFirstAsciiSymbol> kind{};
  constexpr AsciiTable() {
    for (int c = 0; c < 128; ++c) symbol[c] = kOtherSymbol;
    // Python's \s among ASCII: \t \n \v \f \r, the four separators 0x1C..0x1F, space.
    for (int c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x1F, 0x20}) {
      symbol[c] = kSpaceSymbol;
    }
    for (int i = 0; kAsciiWordChars[i] != '\0'; ++i) {
      char c = kAsciiWordChars[i];
      // 'A' stands at index 14, so its symbol is 20951 + 14 = 20965.
      symbol[static_cast<unsigned char>(c)] = static_cast<Symbol>(kFirstAsciiSymbol + i);
      kind[i] = c == '.'                                                      ? AsciiKind::kDot
                : (c >= '0' && c <= '9')                                      ? AsciiKind::kDigit
                : ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ? AsciiKind::kLetter
                                                                          : AsciiKind::kMark;
    }
  }
};

constexpr AsciiTable kAscii;

// The rest of what str.isspace() accepts, the set Python's \s matches.
bool IsWideSpace(char32_t cp) {
  switch (cp) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

}  // namespace

Symbol SymbolOf(char32_t cp) {
  if (cp < 128) return kAscii.symbol[cp];
  // The + 1 keeps 0 free for kOtherSymbol: U+4E00 becomes 1 and U+9FD5 becomes 20950.
  if (cp >= kHanFirst && cp <= kHanLast) return static_cast<Symbol>(cp - kHanFirst + 1);
  return IsWideSpace(cp) ? kSpaceSymbol : kOtherSymbol;
}

AsciiKind AsciiKindOf(Symbol s) { return kAscii.kind[s - kFirstAsciiSymbol]; }

}  // namespace quorl::lexical
