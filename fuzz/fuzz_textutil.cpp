// The text utilities' splitters and classifiers on arbitrary bytes. The
// first byte picks a cut point: the bytes before it are the delimiter part,
// the rest is the text. Each splitter is checked against a plain reference.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "textutil/TextUtil.h"

namespace {

// The text cut at every occurrence of separator, left to right, empty pieces
// dropped (as the splitters do).
std::vector<std::string> ReferenceSplit(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  // An empty separator is found at every position with length 0, so start would never move and the
  // loop below would not end. The whole text counts as one piece instead.
  if (separator.empty()) {
    if (!text.empty()) pieces.push_back(text);
    return pieces;
  }
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    // With no further match the count is npos, which takes the rest of the text. For "a,,b" cut at
    // "," the pieces seen are "a", "" and "b", and the empty one is dropped.
    const std::string piece = text.substr(start, at == std::string::npos ? at : at - start);
    if (!piece.empty()) pieces.push_back(piece);
    if (at == std::string::npos) return pieces;
    start = at + separator.size();
  }
}

// The characters of text by the two-byte rule; a lead byte that stands last
// is a character of its own.
std::vector<std::string> ReferenceChars(const std::string& text) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    // Only the lead byte is tested; whatever follows it, even a space or a zero byte, belongs to
    // the same character. The bytes 41 D6 D0 80 give 41, D6 D0 and a lone 80.
    const size_t length =
        static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
    chars.push_back(text.substr(i, length));
    i += length;
  }
  return chars;
}

std::string Concatenated(const std::vector<std::string>& pieces) {
  std::string all;
  for (const std::string& piece : pieces) all += piece;
  return all;
}

void CheckNoEmpty(const std::vector<std::string>& pieces, const char* what) {
  for (const std::string& piece : pieces) FUZZ_CHECK(!piece.empty(), what);
}

void FuzzSplitters(const std::string& text, const std::string& delimiters) {
  const char delimiter = delimiters.empty() ? ',' : delimiters[0];
  // The leftover entry proves that SplitByString replaces the contents of its output: if it
  // stayed, the comparison would fail.
  std::vector<std::string> pieces{"stale"};

  SplitByString(text, pieces, delimiters);
  FUZZ_CHECK(pieces == ReferenceSplit(text, delimiters), "SplitByString");

  // SplitByChar has the opposite contract and adds to what is there, so the marker must still
  // stand first and is erased before the comparison.
  pieces.assign(1, "kept");
  SplitByChar(text, pieces, delimiter);
  FUZZ_CHECK(pieces.front() == "kept", "SplitByChar must append");
  pieces.erase(pieces.begin());
  FUZZ_CHECK(pieces == ReferenceSplit(text, std::string(1, delimiter)), "SplitByChar");

  // The set is read as a zero-terminated string, so it ends at a zero byte.
  const std::string set = delimiters.substr(0, delimiters.find('\0'));
  SplitByCharSet(text, pieces, set.c_str());
  CheckNoEmpty(pieces, "SplitByCharSet gave an empty piece");
  std::string kept;
  // Expected bytes are the text without any member of the set: "a,b;c" with the set ",;" leaves
  // "abc". An empty set removes nothing.
  for (char c : text) {
    if (set.empty() || set.find(c) == std::string::npos) kept += c;
  }
  FUZZ_CHECK(Concatenated(pieces) == kept, "SplitByCharSet lost or kept the wrong bytes");
  for (const std::string& piece : pieces) {
    FUZZ_CHECK(set.empty() || piece.find_first_of(set) == std::string::npos,
               "SplitByCharSet left a delimiter");
  }

  SplitIntoChars(text, pieces);
  FUZZ_CHECK(pieces == ReferenceChars(text), "SplitIntoChars");

  const std::vector<std::string> chars = ReferenceChars(text);
  std::vector<std::string> sentences;
  SplitAtFullStop(text, sentences);
  CheckNoEmpty(sentences, "SplitAtFullStop gave an empty piece");
  // Equality with the untouched text means the full stops themselves must stay in the pieces.
  FUZZ_CHECK(Concatenated(sentences) == text, "SplitAtFullStop lost bytes");

  const std::string wide = delimiters.size() >= 2 ? delimiters.substr(0, 2) : "\xA3\xAC";
  // Emptied by hand, so the checks hold whether the call replaces or appends.
  pieces.clear();
  SplitAtDoubleByteChar(text, pieces, wide);
  CheckNoEmpty(pieces, "SplitAtDoubleByteChar gave an empty piece");
  std::string rest;
  // Only whole characters equal to wide may vanish. In D6 A3 AC 41 the pair A3 AC straddles two
  // characters, D6 A3 and AC 41, so it stays. A wide that starts below 0x80 is never a two-byte
  // character, and the text must come through complete.
  if (static_cast<unsigned char>(wide[0]) >= 0x80) {
    for (const std::string& c : chars) {
      if (c != wide) rest += c;
    }
  } else {
    rest = text;
  }
  FUZZ_CHECK(Concatenated(pieces) == rest, "SplitAtDoubleByteChar");

  // The last delimiter byte gives a start from -2 to 253, which covers negative starts and starts
  // beyond the end of a short text.
  const int start = delimiters.empty() ? 0 : static_cast<unsigned char>(delimiters.back()) - 2;
  const int found = FindDoubleByteChar(text, wide, start);
  FUZZ_CHECK(found >= -1 && found < static_cast<int>(text.size()), "FindDoubleByteChar range");
  // A hit on the last byte of the text fails here too, since compare then sees one byte against
  // two.
  if (found >= 0) FUZZ_CHECK(text.compare(found, 2, wide) == 0, "FindDoubleByteChar match");

  StringPair two;
  SplitInTwoAtChar(text, two, delimiter);
  // Without the delimiter, cut is npos: first is the whole text and second is empty. "a,b,c" gives
  // "a" and "b,c".
  const size_t cut = text.find(delimiter);
  FUZZ_CHECK(two.first == text.substr(0, cut), "SplitInTwoAtChar first");
  FUZZ_CHECK(two.second == (cut == std::string::npos ? "" : text.substr(cut + 1)),
             "SplitInTwoAtChar second");

  const std::vector<std::string> parts = ReferenceSplit(text, delimiters);
  // JoinStrings must overwrite its output. The result can differ from text, because empty pieces
  // are gone: ",a,,b" joins to "a,b".
  std::string joined = "stale";
  JoinStrings(parts, joined, delimiters);
  std::string expected_join;
  for (size_t i = 0; i < parts.size(); ++i) expected_join += (i == 0 ? "" : delimiters) + parts[i];
  FUZZ_CHECK(joined == expected_join, "JoinStrings");
}

void FuzzTokens(const std::string& text) {
  std::vector<StringPair> pairs;
  SplitTaggedLine(text, pairs);
  const std::vector<std::string> tokens = ReferenceSplit(text, " ");
  FUZZ_CHECK(pairs.size() == tokens.size(), "SplitTaggedLine token count");
  for (size_t i = 0; i < tokens.size(); ++i) {
    const size_t slash = tokens[i].rfind('/');
    if (slash == std::string::npos) {
      FUZZ_CHECK(pairs[i].first == tokens[i] && pairs[i].second.empty(), "token without tag");
    } else {
      FUZZ_CHECK(pairs[i].first + "/" + pairs[i].second == tokens[i], "token split");
    }
    // The word ends at the first slash, so "a/b/n" gives "a"; a token without a slash is returned
    // whole.
    FUZZ_CHECK(GetWordFromTagged(tokens[i]) == tokens[i].substr(0, tokens[i].find('/')),
               "GetWordFromTagged");
  }
}

void FuzzEditing(const std::string& text) {
  std::string removed = text;
  RemoveBlanks(removed);
  std::string expected;
  for (const std::string& c : ReferenceChars(text)) {
    // Blanks are compared as whole characters. A space that is the second byte of a pair stays,
    // and so does A1 A1 when it straddles two characters, as in B0 A1 A1 B0.
    if (c != " " && c != "\t" && c != "\xA1\xA1") expected += c;
  }
  FUZZ_CHECK(removed == expected, "RemoveBlanks");

  std::string trimmed = text;
  TrimBlanks(trimmed);
  // An all-blank or empty text has no such position and must become empty. For " a b\r\n" the
  // bounds are 1 and 3, which gives the three bytes "a b".
  const size_t b = text.find_first_not_of(" \t\r\n");
  FUZZ_CHECK(
      trimmed ==
          (b == std::string::npos ? "" : text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1)),
      "TrimBlanks");
  std::string white = text;
  TrimWhitespace(white);
  // Unlike TrimBlanks, the carriage return is not in this set: "a\r\n" becomes "a\r" here and "a"
  // there.
  const size_t wb = text.find_first_not_of(" \t\n");
  FUZZ_CHECK(
      white ==
          (wb == std::string::npos ? "" : text.substr(wb, text.find_last_not_of(" \t\n") - wb + 1)),
      "TrimWhitespace");

  std::string replaced = text;
  ReplaceChar(replaced, ' ', '_');
  FUZZ_CHECK(replaced.size() == text.size() && replaced.find(' ') == std::string::npos,
             "ReplaceChar");
}

void FuzzClassifiers(const std::string& text, const std::string& other) {
  for (const std::string& c : ReferenceChars(text)) {
    const int index = GB2312Index(c);
    FUZZ_CHECK(c.size() >= 2 || index == -1, "GB2312Index of a short string");
    FUZZ_CHECK(IsChineseChar(c) == (c.size() == 2 && index >= 0 && index <= 6767), "IsChineseChar");
    // The results of these two calls are not compared; they only have to return for every
    // character.
    IsPunctuation(c);
    IsChineseNumeral(c);
  }
  // The same functions also get the whole text, which may be empty or far longer than one
  // character.
  IsPunctuation(text);
  GB2312Index(text);
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  FUZZ_CHECK(IsAllAscii(text) == ascii, "IsAllAscii");

  // Quadratic in the lengths: keep the strings short.
  const std::string a = text.substr(0, 256);
  const std::string b = other.substr(0, 256);
  const int common = LongestCommonSubstringLength(a, b);
  FUZZ_CHECK(common >= 0 && common <= static_cast<int>(std::min(a.size(), b.size())),
             "LongestCommonSubstringLength range");
  FUZZ_CHECK(LongestCommonSubstringLength(a, a) == static_cast<int>(a.size()),
             "LongestCommonSubstringLength of a string with itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // The cut is 0 to 7 and never passes the end. A first byte of 10 gives 2, so the bytes ", a"
  // after it split into the delimiters ", " and the text "a".
  const size_t cut = std::min<size_t>(data[0] % 8, bytes.size());
  const std::string delimiters = bytes.substr(0, cut);
  const std::string text = bytes.substr(cut);

  FuzzSplitters(text, delimiters);
  FuzzTokens(text);
  FuzzEditing(text);
  // The second string repeats the latter half of the text, so the two usually share a run: "abcd"
  // with "," gives ",cd", which has "cd" in common.
  FuzzClassifiers(text, delimiters + text.substr(text.size() / 2));
  return 0;
}
