/*
 * Folds a character by a full-width shift, then by either lower-casing or a table of CJK
 * punctuation; one character goes in and one comes out, so an ellipsis becomes a single period.
 */
#include "engine/network/char_mapping.h"

namespace quorl {

char32_t MapUntrainedChar(char32_t cp) {
  // Full-width forms first, so that Ａ becomes A and then a.
  if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;
  // Ａ is U+FF21: less 0xFEE0 it is 0x41, and adding 0x20 here gives 0x61.
  if (cp >= U'A' && cp <= U'Z') return cp + (U'a' - U'A');
  switch (cp) {
    case 0x3000: return U' ';
    case 0x3002: return U'.';  // 。
    case 0x3001: return U',';  // 、
    case 0x201C: case 0x201D: case 0x300C: case 0x300D: case 0x300E: case 0x300F:
      return U'"';  // “ ” 「 」 『 』
    case 0x2018: case 0x2019: return U'\'';  // ‘ ’
    case 0x3010: case 0x3016: return U'[';   // 【 〖
    case 0x3011: case 0x3017: return U']';   // 】 〗
    case 0x3008: return U'<';                // 〈
    case 0x3009: return U'>';                // 〉
    case 0x3014: case 0xFE59: return U'(';   // 〔 ﹙
    case 0x3015: case 0xFE5A: return U')';   // 〕 ﹚
    case 0x2014: case 0x2010: return U'-';   // — ‐
    case 0x2236: case 0xFE55: return U':';   // ∶ ﹕
    case 0x2026: case 0xFE52: return U'.';   // … ﹒
    case 0xFE50: case 0xFE51: return U',';   // ﹐ ﹑
    case 0xFE54: return U';';                // ﹔
    case 0xFE56: return U'?';                // ﹖
    case 0xFE57: return U'!';                // ﹗
    // cp may already have been shifted, so U+FF11 comes back as the digit 1 (0x31).
    default: return cp;
  }
}

}  // namespace quorl
