/*
 * Cuts a paragraph into sentences in a single forward scan. Each character is decoded in the given
 * encoding and tested by the small classifiers, and a run of final marks either closes the current
 * sentence or, when it holds only dots, may be passed over. The results are views into the
 * caller's buffer, so that buffer must outlive them.
 */
#include "engine/algorithms/sentence_splitter.h"

#include "engine/core/blank.h"

namespace quorl {

namespace {

bool IsStrongEnd(char32_t cp) {
  switch (cp) {
    case '?':
    case '!':
    case 0x3002:  // 。
    case 0xFF61:  // ｡
    case 0xFF1F:  // ？
    case 0xFF01:  // ！
    case 0x2026:  // …
    case 0x22EF:  // ⋯, what some converters make of GBK's ellipsis
    case 0x203C:
    case 0x2047:
    case 0x2048:
    case 0x2049:  // ‼ ⁇ ⁈ ⁉
      return true;
    default:
      return false;
  }
}

// A dot ends a sentence only by what follows it.
bool IsDot(char32_t cp) { return cp == '.' || cp == 0xFF0E; }

bool IsClosing(char32_t cp) {
  switch (cp) {
    case '"':
    case '\'':
    case ')':
    case ']':
    case '}':
    case 0x201D:  // ”
    case 0x2019:  // ’
    case 0x300D:  // 」
    case 0x300F:  // 』
    case 0xFF09:  // ）
    case 0x300B:  // 》
    case 0x3011:  // 】
    case 0x3009:  // 〉
    case 0x3015:  // 〕
    case 0xFF3D:  // ］
    case 0xFF5D:  // ｝
    case 0xFF02:  // ＂
    case 0xFF07:  // ＇
      return true;
    default:
      return false;
  }
}


bool IsFullWidthAlnum(char32_t cp) {
  return (cp >= 0xFF10 && cp <= 0xFF19) || (cp >= 0xFF21 && cp <= 0xFF3A) ||
         (cp >= 0xFF41 && cp <= 0xFF5A);
}

// Whether a dot followed by this character ends a sentence; kInvalidChar
// stands for an undecodable byte, which counts as "any other character".
bool DotEndsBefore(char32_t next) {
  // Blanks and closing marks must be tested first, since the ASCII ones would otherwise be refused
  // by the next line.
  if (IsBlank(next) || IsClosing(next)) return true;
  if (next < 0x80) return false;
  return !IsFullWidthAlnum(next);
}

}  // namespace

std::vector<std::string_view> SplitIntoSentences(std::string_view text, Encoding encoding) {
  std::vector<std::string_view> sentences;
  // Each loop advances by the returned length, so it must be at least 1.
  const auto decode = [&](size_t at, char32_t* cp) { return DecodeChar(text, at, encoding, cp); };
  // Start moves only when a sentence is cut. In UTF-8 "3.5。好", the dot at 1 is passed over, 。 ends
  // the run at 6, and the pieces are bytes 0-5 and 6-8.
  size_t start = 0;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    const size_t length = decode(pos, &cp);
    if (!IsStrongEnd(cp) && !IsDot(cp)) {
      pos += length;
      continue;
    }
    // The run of final marks, with closing marks among or after them.
    bool strong = false;
    size_t end = pos, after_last_mark = pos;
    // The first round decodes the mark at pos again, so end always moves past it.
    while (end < text.size()) {
      char32_t next;
      const size_t next_length = decode(end, &next);
      if (IsStrongEnd(next) || IsDot(next)) {
        strong |= IsStrongEnd(next);
        end += next_length;
        after_last_mark = end;
      } else if (IsClosing(next)) {
        end += next_length;
      } else {
        break;
      }
    }
    // One strong mark anywhere in the run skips this test: "?.5" is cut before the 5, while ".5"
    // is not.
    if (!strong && after_last_mark < text.size()) {
      char32_t next;
      decode(after_last_mark, &next);
      if (!DotEndsBefore(next)) {
        pos = after_last_mark;
        continue;
      }
    }
    while (end < text.size()) {
      char32_t next;
      const size_t next_length = decode(end, &next);
      if (!IsBlank(next)) break;
      end += next_length;
    }
    sentences.push_back(text.substr(start, end - start));
    start = pos = end;
  }
  if (start < text.size()) {
    const std::string_view rest = text.substr(start);
    if (!sentences.empty() && IsBlankText(rest, encoding)) {
      // Widening the view is valid because rest begins exactly where the last sentence ends.
      sentences.back() =
          std::string_view(sentences.back().data(), sentences.back().size() + rest.size());
    } else {
      sentences.push_back(rest);
    }
  }
  return sentences;
}

}  // namespace quorl
