/*
 * Builds at compile time the two tables behind SymbolOf and AsciiKindOf, both from one string
 * whose order fixes the symbol numbers and the kind indexes alike.
 */
#include "engine/lexical/char_class.h"

namespace quorl::lexical {
namespace {

constexpr char kAsciiWordChars[] =
    "#&+.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
// Leaves out the terminating NUL: a character added to the string needs the 67 in kSymbolCount
// raised too.
static_assert(sizeof kAsciiWordChars - 1 == kSymbolCount - kFirstAsciiSymbol);

struct AsciiTable {
  std::array<Symbol, 128> symbol{};
  std::array<AsciiKind, kSymbolCount - kFirstAsciiSymbol> kind{};
  constexpr AsciiTable() {
    // Every byte starts as kOtherSymbol; the loops below overwrite just whitespace and word
    // characters.
    for (int c = 0; c < 128; ++c) symbol[c] = kOtherSymbol;
    // Python's \s among ASCII: \t \n \v \f \r, the four separators 0x1C..0x1F, space.
    for (int c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x1F, 0x20}) {
      symbol[c] = kSpaceSymbol;
    }
    // '.' stands at index 3, so its symbol is kFirstAsciiSymbol + 3 and kind[3] is kDot.
    for (int i = 0; kAsciiWordChars[i] != '\0'; ++i) {
      char c = kAsciiWordChars[i];
      symbol[static_cast<unsigned char>(c)] = static_cast<Symbol>(kFirstAsciiSymbol + i);
      kind[i] = c == '.'                                                      ? AsciiKind::kDot
                : (c >= '0' && c <= '9')                                      ? AsciiKind::kDigit
                : ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ? AsciiKind::kLetter
                                                                          : AsciiKind::kMark;
    }
  }
};

constexpr AsciiTable kAscii;

}  // namespace

const std::array<Symbol, 128> kAsciiSymbols = kAscii.symbol;
const std::array<AsciiKind, kSymbolCount - kFirstAsciiSymbol> kAsciiKinds = kAscii.kind;

}  // namespace quorl::lexical
