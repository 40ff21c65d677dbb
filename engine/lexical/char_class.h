// The characters jieba's tagger tells apart, as dense symbols: the Han
// characters it segments (U+4E00..U+9FD5), the ASCII characters it keeps in
// word blocks ([a-zA-Z0-9+#&._]), whitespace, and everything else.
#ifndef QUORL_ENGINE_LEXICAL_CHAR_CLASS_H_
#define QUORL_ENGINE_LEXICAL_CHAR_CLASS_H_

#include <array>
#include <cstdint>

namespace quorl::lexical {

using Symbol = uint16_t;

inline constexpr char32_t kHanFirst = 0x4E00;
inline constexpr char32_t kHanLast = 0x9FD5;
inline constexpr Symbol kHanCount = kHanLast - kHanFirst + 1;

// A character outside word blocks: a token of its own.
inline constexpr Symbol kOtherSymbol = 0;
// Symbols 1..kHanCount are the Han characters in code-point order; the ASCII
// word characters follow; kSymbolCount bounds every word-block symbol.
inline constexpr Symbol kFirstAsciiSymbol = kHanCount + 1;
inline constexpr Symbol kSymbolCount = kFirstAsciiSymbol + 67;
// Whitespace in the sense of Python's \s: it separates blocks and gives no token.
inline constexpr Symbol kSpaceSymbol = 0xFFFF;

// How the tagger's last resort reads the non-Han word characters: runs of
// digits and dots are numbers, runs of letters and digits starting with a
// letter are Latin words, runs of + # & _ are symbols.
enum class AsciiKind : uint8_t { kDigit, kDot, kLetter, kMark };

// By ASCII byte: its symbol; and by non-Han word symbol less
// kFirstAsciiSymbol: its kind.
extern const std::array<Symbol, 128> kAsciiSymbols;
extern const std::array<AsciiKind, kSymbolCount - kFirstAsciiSymbol> kAsciiKinds;

// The rest of what str.isspace() accepts, the set Python's \s matches.
inline bool IsWideSpace(char32_t cp) {
  switch (cp) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

// The symbol of a code point (kInvalidChar included, which is kOtherSymbol).
inline Symbol SymbolOf(char32_t cp) {
  if (cp < 128) return kAsciiSymbols[cp];
  if (cp >= kHanFirst && cp <= kHanLast) return static_cast<Symbol>(cp - kHanFirst + 1);
  return IsWideSpace(cp) ? kSpaceSymbol : kOtherSymbol;
}

inline bool IsWordSymbol(Symbol s) { return s != kOtherSymbol && s < kSymbolCount; }
inline bool IsHanSymbol(Symbol s) { return s >= 1 && s <= kHanCount; }
// Index of a Han symbol among the Han characters, 0..kHanCount-1.
inline uint32_t HanIndex(Symbol s) { return s - 1u; }

// s a word symbol that is not Han.
inline AsciiKind AsciiKindOf(Symbol s) { return kAsciiKinds[s - kFirstAsciiSymbol]; }

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_CHAR_CLASS_H_
