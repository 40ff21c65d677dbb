/*
 * Turns a sentence into hashed attributes per word, then hashes combinations of them for one state
 * of the parser. BuildParserInput has to run first: it sizes the shared ParserInput and resets the
 * tags and network attributes. SetNetworkAttributes and SetOwnTags then overwrite parts of that
 * input in place, and ExtractParserFeatures reads the outcome without changing it. The hash
 * constants, template order and template ids all shape the keys that trained weights are looked up
 * by, so changing one of them cuts existing weights off from their features.
 */
#include "engine/parser/parser_features.h"

#include "engine/core/encoding.h"
#include "engine/parser/feature_hash.h"

namespace quorl {
namespace {

// Reserved attribute values. Hash32 sets bit 2, so its results are at least 4 and can't be
// mistaken for these or for the 3 that marks unset network attributes.
constexpr uint32_t kNone = 1;
constexpr uint32_t kRoot = 2;

// The ASCII ranges cover the printable characters that are neither letters, digits nor the space.
// The full-width ranges from 0xFF01 on leave gaps where the full-width digits and letters lie. The
// ideographic space 0x3000 does count as punctuation, unlike the ASCII space.
bool IsPunctuationChar(char32_t cp) {
  if (cp < 0x80) return (cp >= 0x21 && cp <= 0x2F) || (cp >= 0x3A && cp <= 0x40) ||
                        (cp >= 0x5B && cp <= 0x60) || (cp >= 0x7B && cp <= 0x7E);
  return (cp >= 0x2010 && cp <= 0x206F) || (cp >= 0x3000 && cp <= 0x303F) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF01 && cp <= 0xFF0F) ||
         (cp >= 0xFF1A && cp <= 0xFF20) || (cp >= 0xFF3B && cp <= 0xFF40) ||
         (cp >= 0xFF5B && cp <= 0xFF65) || cp == 0x00B7;
}

// Compares the whole word, so a run of marks such as "?!" held in one word doesn't count.
bool EndsClause(std::string_view text) {
  return text == "，" || text == "。" || text == "；" || text == "：" || text == "？" ||
         text == "！" || text == "," || text == ";" || text == ":" || text == "?" || text == "!";
}

// 0 digits, 1 latin letters, 2 punctuation, 3 han, 4 mixed or other.
uint32_t CharClass(char32_t cp) {
  // Full-width digits join the ASCII ones, while full-width letters and Han characters outside
  // 0x4E00..0x9FFF fall through to class 4.
  if ((cp >= '0' && cp <= '9') || (cp >= 0xFF10 && cp <= 0xFF19)) return 0;
  // Setting bit 0x20 folds upper case onto lower case: 'A' (0x41) becomes 'a' (0x61).
  if ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z') return 1;
  if (IsPunctuationChar(cp)) return 2;
  if (cp >= 0x4E00 && cp <= 0x9FFF) return 3;
  return 4;
}

uint32_t Hash32(std::string_view text) { return static_cast<uint32_t>(HashText(text)) | 4u; }

// Hash of one template instance; never zero.
inline uint64_t F(uint64_t id, uint64_t a, uint64_t b = 0, uint64_t c = 0) {
  // The low bit is forced on because ParseRows in the model loader refuses a zero key.
  return HashMix(HashMix(HashMix(id, a), b), c) | 1;
}

// Distances up to 4 keep their own value and longer ones share: 5 and 6 give 5, 7 to 10 give 6,
// anything above gives 7.
int Bucket(int d) {
  if (d <= 4) return d;
  if (d <= 6) return 5;
  if (d <= 10) return 6;
  return 7;
}

}  // namespace

bool IsPunctuationWord(std::string_view text) {
  // Without this check an empty word would pass the loop untouched and count as punctuation.
  if (text.empty()) return false;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += DecodeChar(text, pos, Encoding::kUtf8, &cp);
    if (cp == kInvalidChar || !IsPunctuationChar(cp)) return false;
  }
  return true;
}

// The XOR keeps a tagger's tag apart from a jieba tag of the same spelling, since both can end up
// in the token's tag field.
uint32_t OwnTagHash(std::string_view tag_name) {
  return (Hash32(tag_name) ^ 0x5a5a5a50u) | 4u;
}

void SetOwnTags(const std::vector<uint8_t>& tags, const std::vector<uint32_t>& tag_hashes,
                ParserInput* input) {
  // Stops at the shorter of the two lists. A word beyond it, or one whose tag index is out of
  // range, keeps the tag it had, which after BuildParserInput is jieba's.
  for (size_t i = 0; i < input->tokens.size() && i < tags.size(); ++i) {
    if (tags[i] < tag_hashes.size()) input->tokens[i].tag = tag_hashes[tags[i]];
  }
}

NetworkLabelInfo NetworkLabels(const LabelSet& labels) {
  NetworkLabelInfo info;
  for (size_t l = 0; l < labels.size(); ++l) {
    info.name_hashes.push_back((Hash32(labels.Name(l)) ^ 0x6e657400u) | 4u);
    info.begins.push_back(labels.IsBegin(l) ? 1 : 0);
  }
  return info;
}

void SetNetworkAttributes(const uint8_t* char_labels, size_t count, const NetworkLabelInfo& info,
                          ParserInput* input) {
  const size_t n = input->tokens.size();
  // Labels are matched to characters by position, so with a different count none can be assigned
  // and the attributes stay as they were.
  if (count != input->chars.size()) return;
  auto name = [&](size_t c) -> uint32_t {
    return char_labels[c] < info.name_hashes.size() ? info.name_hashes[char_labels[c]] : 5;
  };
  // The position just past the last character counts as a beginning, so that the last word of a
  // sentence can end on a boundary.
  auto begins = [&](size_t c) -> bool {
    return c >= count || (char_labels[c] < info.begins.size() && info.begins[char_labels[c]]);
  };
  for (size_t w = 0; w < n; ++w) {
    const size_t first = input->char_begins[w];
    const size_t end = input->char_begins[w + 1];
    ParserToken& token = input->tokens[w];
    // A word without characters has no label to read, and end - 1 would point into the word before
    // it.
    if (first == end) continue;
    token.net_first = name(first);
    token.net_last = name(end - 1);
    // Counts the network's word starts strictly inside this word, that is, the places where the
    // network would split it.
    uint32_t inside = 0;
    for (size_t c = first + 1; c < end; ++c) inside += begins(c) ? 1 : 0;
    // Packs three facts into one number: bit 0 for a start at the word's first character, bit 1
    // for a start right after the word, and the inner starts capped at 2, times 4. A word the
    // network agrees with gives 16 + 1 + 2 = 19; with one split inside it gives 23. The base of 16
    // keeps the range 16..27 clear of the unset value 3.
    token.net_bounds = 16 + (begins(first) ? 1 : 0) + (begins(end) ? 2 : 0) +
                       4 * (inside > 2 ? 2 : inside);
  }
}

void BuildParserInput(const std::vector<TaggedWord>& words, ParserInput* input) {
  const size_t n = words.size();
  input->tokens.resize(n);
  input->chars.clear();
  // The extra slot holds the total, so word i spans char_begins[i] up to char_begins[i + 1] even
  // when it is the last word.
  input->char_begins.resize(n + 1);
  input->clause_marks.resize(n + 1);
  input->clause_marks[0] = 0;
  for (size_t i = 0; i < n; ++i) {
    std::string_view text = words[i].text;
    ParserToken& token = input->tokens[i];
    input->char_begins[i] = static_cast<uint32_t>(input->chars.size());
    token.net_first = token.net_last = token.net_bounds = 3;
    token.word = Hash32(text);
    token.jieba = Hash32(words[i].pos);
    token.tag = token.jieba;
    uint32_t first = 0;  // hashes of the first and last characters
    uint32_t last = 0;
    uint32_t length = 0;
    uint32_t classes = 0;
    size_t second_end = 0;   // where the second character ends
    size_t last_begin = 0;   // where the last two characters begin
    size_t previous_begin = 0;
    for (size_t pos = 0; pos < text.size();) {
      char32_t cp;
      size_t step = DecodeChar(text, pos, Encoding::kUtf8, &cp);
      std::string_view ch = text.substr(pos, step);
      if (pos == 0) first = Hash32(ch);
      last = Hash32(ch);
      // Lags one character behind previous_begin, so after the loop it is the start of the
      // second-last character.
      last_begin = previous_begin;
      previous_begin = pos;
      pos += step;
      ++length;
      if (length <= 2) second_end = pos;
      classes |= 1u << CharClass(cp);
      // An undecodable piece still adds one character, which keeps chars in step with the length
      // counted here and with the labels given per character later.
      input->chars.push_back(cp == kInvalidChar ? 0xFFFD : cp);
    }
    if (length == 1) last_begin = 0;
    // The two constants differ, so a word of one or two characters, where prefix and suffix cover
    // the same text, still gets two different hashes.
    token.prefix = Hash32(text.substr(0, second_end)) ^ 0x1234u;
    token.suffix = Hash32(text.substr(last_begin)) ^ 0x4321u;
    // Hash32 can't return 0, so 0 here means the word had no characters.
    token.first = first == 0 ? kNone : first;
    token.last = last == 0 ? kNone : last;
    // The class mask has five bits, so mask plus 8 is at most 39 and stays below the step of 64
    // between lengths. Two Han characters give 2 * 64 + 8 + 8 = 144; an empty word gives 8, still
    // clear of the reserved values.
    token.shape = (length < 6 ? length : 6) * 64 + classes + 8;
    input->clause_marks[i + 1] = input->clause_marks[i] + (EndsClause(text) ? 1 : 0);
  }
  input->char_begins[n] = static_cast<uint32_t>(input->chars.size());
}

void ExtractParserFeatures(const ParserInput& input, const ArcEagerState& state, uint64_t* out) {
  const int n = state.size();
  const ParserToken* tokens = input.tokens.data();
  // A negative index means there is no such word, and index n is the root, which has no entry in
  // tokens; both must be caught before the array is read.
  auto attr = [&](int w, uint32_t ParserToken::*field) -> uint64_t {
    if (w < 0) return kNone;
    if (w == n) return kRoot;
    return tokens[w].*field;
  };
  auto W = [&](int w) { return attr(w, &ParserToken::word); };
  auto T = [&](int w) { return attr(w, &ParserToken::tag); };
  auto J = [&](int w) { return attr(w, &ParserToken::jieba); };
  auto C1 = [&](int w) { return attr(w, &ParserToken::first); };
  auto CN = [&](int w) { return attr(w, &ParserToken::last); };
  auto SH = [&](int w) { return attr(w, &ParserToken::shape); };
  auto NF = [&](int w) { return attr(w, &ParserToken::net_first); };
  auto NL = [&](int w) { return attr(w, &ParserToken::net_last); };
  auto NB = [&](int w) { return attr(w, &ParserToken::net_bounds); };
  // The label is shifted by one so that label 0 differs from having no head yet.
  auto L = [&](int w) -> uint64_t { return w < 0 || state.head(w) < 0 ? 0 : state.label(w) + 1; };
  auto WT = [&](int w) { return HashMix(W(w), T(w)); };
  auto child = [&](int w, int (ArcEagerState::*which)(int) const) {
    return w < 0 ? -1 : (state.*which)(w);
  };

  const int s0 = state.Stack(0), s1 = state.Stack(1), s2 = state.Stack(2);
  const int b0 = state.Buffer(0), b1 = state.Buffer(1), b2 = state.Buffer(2);
  const int b3 = state.Buffer(3);
  const int s0h = s0 >= 0 ? state.head(s0) : -1;
  // A head equal to n is the root, so the search for a grandparent stops there.
  const int s0h2 = s0h >= 0 && s0h < n ? state.head(s0h) : -1;
  const int s0l = child(s0, &ArcEagerState::leftmost), s0r = child(s0, &ArcEagerState::rightmost);
  const int s0l2 = child(s0, &ArcEagerState::left2), s0r2 = child(s0, &ArcEagerState::right2);
  const int b0l = child(b0, &ArcEagerState::leftmost), b0l2 = child(b0, &ArcEagerState::left2);
  const int s1r = child(s1, &ArcEagerState::rightmost);
  const int dist = s0 >= 0 && b0 >= 0 ? Bucket(b0 - s0) : 0;
  int clauses = 0;
  if (s0 >= 0 && b0 >= 0) {
    // Counts marks on the words strictly between the two: with s0 = 2 and b0 = 5, clause_marks[5]
    // - clause_marks[3] covers words 3 and 4.
    int between = input.clause_marks[b0 < n ? b0 : n] - input.clause_marks[s0 + 1];
    clauses = between > 3 ? 3 : between;
  }
  // 99 stands in for the child count when there is no word, so that this differs from a word with
  // 0 children.
  const uint64_t s0vl = s0 >= 0 ? state.left_count(s0) : 99, s0vr = s0 >= 0 ? state.right_count(s0) : 99;
  const uint64_t b0vl = b0 >= 0 ? state.left_count(b0) : 99;
  const uint64_t depth = state.stack_depth() > 3 ? 3 : state.stack_depth();

  uint64_t* f = out;
  uint64_t id = 100;
  uint64_t* const end = out + kParserFeatureCount;
  // The id advances with each call, so a template is known by its place in the sequence, and
  // inserting one renumbers those after it. Calls past the end of the output write nothing.
  auto emit = [&](uint64_t a, uint64_t b = 0, uint64_t c = 0) {
    ++id;
    if (f < end) *f++ = F(id, a, b, c);
  };

  // Single words.
  emit(W(s0)); emit(T(s0)); emit(WT(s0)); emit(J(s0)); emit(CN(s0)); emit(C1(s0));
  emit(W(b0)); emit(T(b0)); emit(WT(b0)); emit(J(b0)); emit(CN(b0)); emit(C1(b0));
  emit(W(b1)); emit(T(b1)); emit(WT(b1)); emit(J(b1)); emit(CN(b1));
  emit(W(b2)); emit(T(b2)); emit(WT(b2));
  emit(W(s1)); emit(T(s1)); emit(WT(s1));
  emit(T(s2)); emit(SH(s0)); emit(SH(b0));
  // Pairs of s0 and b0.
  emit(WT(s0), WT(b0)); emit(WT(s0), W(b0)); emit(W(s0), WT(b0)); emit(WT(s0), T(b0));
  emit(T(s0), WT(b0)); emit(W(s0), W(b0)); emit(T(s0), T(b0)); emit(T(b0), T(b1));
  emit(CN(s0), CN(b0)); emit(CN(s0), T(b0)); emit(T(s0), CN(b0)); emit(J(s0), J(b0));
  // Triples of tags.
  emit(T(b0), T(b1), T(b2)); emit(T(s0), T(b0), T(b1)); emit(T(s0h), T(s0), T(b0));
  emit(T(s0), T(s0l), T(b0)); emit(T(s0), T(s0r), T(b0)); emit(T(s0), T(b0), T(b0l));
  emit(T(s1), T(s0), T(b0)); emit(T(s1), T(s0)); emit(W(s1), W(s0)); emit(T(b1), T(b2), T(b3));
  emit(T(s1), T(s1r), T(s0)); emit(W(b0), T(b1), T(b2));
  // Distance and clause marks between s0 and b0.
  emit(W(s0), dist); emit(T(s0), dist); emit(W(b0), dist); emit(T(b0), dist);
  emit(W(s0), W(b0), dist); emit(T(s0), T(b0), dist);
  emit(T(s0), T(b0), clauses); emit(W(s0), clauses); emit(W(b0), clauses);
  // emit takes three values, so the two small counts are mixed into one. In the second template,
  // b0 == n tells that the front of the buffer is the root.
  emit(T(s0), T(b0), HashMix(clauses, dist)); emit(clauses, depth, b0 == n);
  // Valency.
  emit(W(s0), s0vr); emit(T(s0), s0vr); emit(W(s0), s0vl); emit(T(s0), s0vl);
  emit(W(b0), b0vl); emit(T(b0), b0vl);
  // The partial tree around s0 and b0.
  emit(W(s0h)); emit(T(s0h)); emit(L(s0)); emit(W(s0l)); emit(T(s0l)); emit(L(s0l));
  emit(W(s0r)); emit(T(s0r)); emit(L(s0r)); emit(W(b0l)); emit(T(b0l)); emit(L(b0l));
  emit(W(s0h2)); emit(T(s0h2)); emit(L(s0h)); emit(W(s0l2)); emit(T(s0l2)); emit(L(s0l2));
  emit(W(s0r2)); emit(T(s0r2)); emit(L(s0r2)); emit(W(b0l2)); emit(T(b0l2)); emit(L(b0l2));
  emit(T(s0), T(s0l), T(s0l2)); emit(T(s0), T(s0r), T(s0r2)); emit(T(s0), T(s0h), T(s0h2));
  emit(T(b0), T(b0l), T(b0l2));
  emit(WT(s0), L(s0l), L(s0r)); emit(WT(b0), L(b0l), L(b0l2)); emit(T(s0), L(s0), T(b0));
  emit(W(s0), T(b0), L(s0r));
  // The lexical network's view of s0, b0 and their neighbours.
  emit(NL(s0)); emit(NF(s0)); emit(NB(s0)); emit(NL(b0)); emit(NF(b0)); emit(NB(b0));
  emit(NL(b1)); emit(NB(b1)); emit(NL(s1)); emit(NL(s0), NL(b0)); emit(NL(s0), T(b0));
  emit(T(s0), NL(b0)); emit(NL(b0), NL(b1)); emit(NL(s0), NB(s0), NB(b0)); emit(W(s0), NL(b0));
  emit(NL(s0), W(b0)); emit(NL(s1), NL(s0), NL(b0)); emit(NL(s0h), NL(s0));
  // Padding up to the fixed count keeps slots stable when templates are added.
  while (f < end) emit(0);
}

}  // namespace quorl
