// What the syntactic passes read off a word: a coarse class from its jieba
// tag, a few kinds of punctuation and particle, and which words belong to a
// date or time expression.
#ifndef QUORL_ENGINE_ALGORITHMS_WORD_CLASS_H_
#define QUORL_ENGINE_ALGORITHMS_WORD_CLASS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/algorithms/sentence_view.h"

namespace quorl {

enum class WordClass : uint8_t {
  kNoun,         // n*, j (abbreviation), eng, an
  kPronoun,      // r*
  kPlace,        // s
  kTime,         // t*
  kLocalizer,    // f
  kVerb,         // v* except vd
  kAdjective,    // a, al, ag, b, z
  kAdverb,       // d, ad, vd
  kNumeral,      // m, mq, and untagged or x-tagged numerals
  kClassifier,   // q*
  kPreposition,  // p*
  kConjunction,  // c*
  kParticle,     // u*
  kModal,        // y: sentence-final particles
  kPunctuation,  // x, w
  kOther,        // e, o, h, k, i, l, g and tags not known
};

// The class from the tag alone, judged by its first letter after the few
// whole tags that mean something else (eng, an, ad, vd, mq); case-blind.
WordClass ClassOfTag(std::string_view pos);

// The class of a word: the tag's, except that numerals tagged x or left
// untagged count as kNumeral.
WordClass ClassOf(const TaggedWord& word);

// True when the text is one or more digits (ASCII, full-width) or Chinese
// numerals (〇零一二...十百千万亿两 and their financial forms).
bool IsNumeralText(std::string_view text);

// True when the tag starts with the given prefix, case-blind on the first letter.
bool TagStartsWith(std::string_view pos, std::string_view prefix);

enum class PunctuationKind : uint8_t { kClause, kEnumeration, kOpening, kClosing, kOther };

// The role of a punctuation word: kClause for marks that end a clause
// (，。！？；：… and their ASCII forms), kEnumeration for 、, kOpening and
// kClosing for quotes and brackets, kOther for the rest.
PunctuationKind PunctuationKindOf(std::string_view text);

enum class ParticleKind : uint8_t {
  kAspect,  // 了 着 过 (ul uz ug ule uzhe uguo)
  kDe,      // 的 之 (uj ude1): marks a modifier of a noun
  kDi,      // 地 (uv ude2): marks a modifier of a verb
  kDe3,     // 得 (ud ude3): introduces a complement of a verb
  kSuo,     // 所 (usuo): precedes a verb
  kOther,
};

// For a word of class kParticle, which particle it is, by tag or else by text.
ParticleKind ParticleKindOf(const TaggedWord& word);

// True for the preposition of the 把 construction (pba, or 把/将 tagged p).
bool IsBaPreposition(const TaggedWord& word);

// True for the preposition that introduces the agent of a passive (pbei, or 被).
bool IsBeiPreposition(const TaggedWord& word);

// True for the negating adverbs 不 没 没有 未 别 甭 勿 莫 未曾 不曾 非.
bool IsNegation(std::string_view text);

// One flag per word: whether it belongs to a date or time expression. Such
// words are those tagged t*; numerals (also counted ones: 两个) followed by a
// time unit word (年 月 日 号 点 时 分 秒 天 周 世纪 ...) or by a time word that
// starts with a unit (月底), the unit words after them, and numerals before
// other such numerals; words made of numerals and units (2026年, 十二月,
// 三点半, 九十年代); 星期/周/礼拜 with a following numeral (周三, 星期 三); and
// 半 after any of these. 一点, 十分, 一时, 万分, 百分 and 一分 are left out:
// they are usually "a little", "very", "for a while", not times.
std::vector<bool> MarkTimeWords(const std::vector<TaggedWord>& sentence);

}  // namespace quorl

#endif  // QUORL_ENGINE_ALGORITHMS_WORD_CLASS_H_
