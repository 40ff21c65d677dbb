// Free functions over GBK byte strings: splitting, joining, trimming, taking
// apart word/part-of-speech tokens, classifying characters, the longest common
// substring and a report of the time used.
//
// Character rule: a byte below 0x80 is a one-byte character; a byte of 0x80 or
// above starts a two-byte character whose second byte is the next byte,
// whatever its value. The two-byte aware operations (SplitIntoChars,
// RemoveBlanks, FindDoubleByteChar, SplitAtFullStop, SplitAtDoubleByteChar,
// IsPunctuation) step by that rule; all others work byte by byte, so their
// delimiters can also match the second byte of a two-byte character.
//
// Splitters never append an empty piece. SplitByCharSet, SplitByString and
// SplitIntoChars replace the list's contents; the other splitters append.
#ifndef QUORL_TEXTUTIL_TEXTUTIL_H_
#define QUORL_TEXTUTIL_TEXTUTIL_H_

#include <string>
#include <vector>

// A word and its tag, or the text before and after a delimiter.
struct StringPair {
  std::string first;
  std::string second;
};

// The punctuation set: 19 two-byte marks and 12 ASCII marks, 50 bytes in a
// fixed order, built before main and read-only afterwards.
extern const std::string g_punctuation;

// --- Splitting ---------------------------------------------------------------

// Replaces pieces with the text cut at every byte found in the zero-terminated
// set delimiters; an empty or null set gives the whole text as one piece.
void SplitByCharSet(const std::string& text, std::vector<std::string>& pieces,
                    const char* delimiters);

// Replaces pieces with the text cut at every non-overlapping occurrence of
// separator, left to right; an empty separator gives the whole text.
void SplitByString(const std::string& text, std::vector<std::string>& pieces,
                   const std::string& separator);

// Appends to pieces the text cut at every delimiter byte.
void SplitByChar(const std::string& text, std::vector<std::string>& pieces, char delimiter);

// Appends to sentences the text cut after every ideographic full stop (A1 A3)
// that stands at a character boundary; each such piece ends in its full stop.
void SplitAtFullStop(const std::string& text, std::vector<std::string>& sentences);

// Appends to pieces the text cut at every occurrence of the two-byte character
// delimiter at a character boundary; any other delimiter gives the whole text.
void SplitAtDoubleByteChar(const std::string& text, std::vector<std::string>& pieces,
                           std::string delimiter);

// Replaces chars with the text's characters, one per piece; a lead byte that
// stands last is a one-byte piece.
void SplitIntoChars(const std::string& text, std::vector<std::string>& chars);

// Byte offset of the first two-byte character equal to character that starts
// at a character boundary at or after start (itself a boundary); -1 when there
// is none, when character is not two bytes long or when start is negative.
int FindDoubleByteChar(const std::string& text, std::string character, int start);

// parts.first gets the text before the first delimiter byte (all of it if
// there is none), parts.second the text after it (empty if there is none).
void SplitInTwoAtChar(const std::string& text, StringPair& parts, char delimiter);

// --- Tagged tokens -----------------------------------------------------------

// Appends one pair per token: the word before the token's last slash and the
// tag after it (the whole token and no tag without a slash). A pair with an
// empty word or tag is appended too, after a diagnostic on standard error.
void SplitWordPos(const std::vector<std::string>& tokens, std::vector<StringPair>& pairs);

// SplitWordPos over the line's tokens, which runs of spaces (not tabs) separate.
void SplitTaggedLine(const std::string& line, std::vector<StringPair>& pairs);

// The token's bytes before its first slash; the whole token without a slash.
std::string GetWordFromTagged(const std::string& token);

// --- Joining and editing -----------------------------------------------------

// result becomes the pieces with separator between neighbours; empty for none.
void JoinStrings(const std::vector<std::string>& pieces, std::string& result,
                 const std::string& separator);

// Every byte equal to from becomes to, second bytes of characters included.
void ReplaceChar(std::string& text, char from, char to);

// Removes every space, tab and ideographic space (A1 A1) character; newlines,
// carriage returns and two-byte characters stay whole.
void RemoveBlanks(std::string& text);

// Trims spaces, tabs, newlines and carriage returns from both ends.
void TrimBlanks(std::string& text);

// Trims spaces, tabs and newlines from both ends; carriage returns stay.
void TrimWhitespace(std::string& text);

// --- Character classes -------------------------------------------------------

// (b1 - 0xB0) * 94 + (b2 - 0xA1) over the first two bytes, read unsigned;
// neither range is checked. A string shorter than two bytes gives -1.
int GB2312Index(const std::string& ch);

// True for a two-byte string whose GB2312 index lies in 0..6767.
bool IsChineseChar(const std::string& ch);

// True exactly when s is one whole mark of g_punctuation, the marks being the
// characters met by stepping through the set by the character rule.
bool IsPunctuation(const std::string& s);

// True when s is one of the 18 Chinese numerals (一 to 十, 两, 几, 零, 〇, 百,
// 千, 万, 亿), compared as whole strings.
bool IsChineseNumeral(const std::string& s);

// True when no byte of s is 0x80 or above; true for the empty string.
bool IsAllAscii(const std::string& s);

// Length in bytes of the longest run of bytes found in both strings; 0 when
// either is empty. Runs may begin or end inside a two-byte character.
int LongestCommonSubstringLength(std::string a, std::string b);

// --- Timing ------------------------------------------------------------------

// Writes to standard output an end of line, then "The time used: <seconds>
// seconds." and an end of line, each flushed; seconds are the whole
// milliseconds since the process started / 1000.0, in default float notation.
void ReportTimeUsed();

#endif  // QUORL_TEXTUTIL_TEXTUTIL_H_
