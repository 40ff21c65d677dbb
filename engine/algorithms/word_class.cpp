#include "engine/algorithms/word_class.h"
#include "engine/core/text_view.h"

#include <cctype>
#include <cstddef>
#include <initializer_list>

namespace quorl {
namespace {

// Byte length of the UTF-8 character led by c; a stray byte counts as one so
// that malformed text still advances.
size_t CharLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF7) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

// The first character of text (clipped to what is there).
std::string_view FirstChar(std::string_view text) {
  if (text.empty()) return text;
  size_t length = CharLength(static_cast<unsigned char>(text[0]));
  return text.substr(0, length < text.size() ? length : text.size());
}

// A whole UTF-8 sequence found in a list of characters sits on a character
// boundary of the list, since no lead byte equals a continuation byte; a
// stray continuation byte or a cut-short character could match inside one.
bool CharIn(std::string_view ch, std::string_view list) {
  if (ch.empty()) return false;
  unsigned char lead = static_cast<unsigned char>(ch[0]);
  if ((lead & 0xC0) == 0x80 || ch.size() != CharLength(lead)) return false;
  return list.find(ch) != std::string_view::npos;
}

bool OneOf(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (text == word) return true;
  }
  return false;
}

constexpr std::string_view kNumeralChars =
    "0123456789０１２３４５６７８９〇零一二三四五六七八九十百千万亿两"
    "壹贰叁肆伍陆柒捌玖拾佰仟廿卅";

// Longest first, so that 点钟 is not read as 点 followed by a stray 钟.
constexpr std::string_view kTimeUnits[] = {
    "个小时", "个星期", "个月", "世纪", "年代", "点钟", "小时", "分钟",
    "秒钟",   "周年",   "星期", "月份", "年",   "月",   "日",   "号",
    "点",     "时",     "分",   "秒",   "天",   "周",   "刻",
};

constexpr std::string_view kWeekPrefixes[] = {"星期", "礼拜", "周"};

size_t NumeralPrefixLength(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    std::string_view ch = FirstChar(text.substr(pos));
    if (!CharIn(ch, kNumeralChars)) break;
    pos += ch.size();
  }
  return pos;
}

size_t TimeUnitLength(std::string_view text) {
  for (std::string_view unit : kTimeUnits) {
    if (text.substr(0, unit.size()) == unit) return unit.size();
  }
  return 0;
}

bool IsTimeUnit(std::string_view text) {
  return !text.empty() && TimeUnitLength(text) == text.size();
}

bool IsWeekPrefix(std::string_view text) {
  for (std::string_view prefix : kWeekPrefixes) {
    if (text == prefix) return true;
  }
  return false;
}

// A single word that is a date or time by itself: numerals and units in
// turn (2026年12月, 三点半), or a week prefix with its day (周三, 星期天).
bool IsTimeText(std::string_view text) {
  if (OneOf(text, {"一点", "十分", "一时", "万分", "百分", "一分"})) return false;
  for (std::string_view prefix : kWeekPrefixes) {
    if (text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix) {
      std::string_view rest = text.substr(prefix.size());
      if (IsNumeralText(rest) || rest == "日" || rest == "天") return true;
    }
  }
  size_t pos = 0;
  int groups = 0;
  while (pos < text.size()) {
    size_t digits = NumeralPrefixLength(text.substr(pos));
    if (digits == 0) break;
    pos += digits;
    size_t unit = TimeUnitLength(text.substr(pos));
    if (unit == 0) return false;
    pos += unit;
    ++groups;
    if (text.substr(pos) == "半") pos = text.size();
  }
  return groups > 0 && pos == text.size();
}

}  // namespace

bool IsNumeralText(std::string_view text) {
  return !text.empty() && NumeralPrefixLength(text) == text.size();
}

bool TagStartsWith(std::string_view pos, std::string_view prefix) {
  if (prefix.empty()) return true;
  if (pos.size() < prefix.size()) return false;
  if (std::tolower(static_cast<unsigned char>(pos[0])) != prefix[0]) return false;
  return pos.substr(1, prefix.size() - 1) == prefix.substr(1);
}

WordClass ClassOfTag(std::string_view pos) {
  if (pos.empty()) return WordClass::kOther;
  if (TagStartsWith(pos, "eng") && pos.size() == 3) return WordClass::kNoun;
  if (pos.size() == 2) {
    if (TagStartsWith(pos, "an")) return WordClass::kNoun;
    if (TagStartsWith(pos, "ad") || TagStartsWith(pos, "vd")) return WordClass::kAdverb;
    if (TagStartsWith(pos, "mq")) return WordClass::kNumeral;
  }
  switch (std::tolower(static_cast<unsigned char>(pos[0]))) {
    case 'n':
    case 'j':
      return WordClass::kNoun;
    case 'r':
      return WordClass::kPronoun;
    case 's':
      return WordClass::kPlace;
    case 't':
      return WordClass::kTime;
    case 'f':
      return WordClass::kLocalizer;
    case 'v':
      return WordClass::kVerb;
    case 'a':
    case 'b':
    case 'z':
      return WordClass::kAdjective;
    case 'd':
      return WordClass::kAdverb;
    case 'm':
      return WordClass::kNumeral;
    case 'q':
      return WordClass::kClassifier;
    case 'p':
      return WordClass::kPreposition;
    case 'c':
      return WordClass::kConjunction;
    case 'u':
      return WordClass::kParticle;
    case 'y':
      return WordClass::kModal;
    case 'x':
    case 'w':
      return WordClass::kPunctuation;
    default:
      return WordClass::kOther;
  }
}

WordClass ClassOf(const TaggedWord& word) {
  WordClass cls = ClassOfTag(word.pos);
  if ((cls == WordClass::kPunctuation || cls == WordClass::kOther) && IsNumeralText(word.text)) {
    return WordClass::kNumeral;
  }
  return cls;
}

PunctuationKind PunctuationKindOf(std::string_view text) {
  if (text.empty()) return PunctuationKind::kOther;
  if (text == "、") return PunctuationKind::kEnumeration;
  constexpr std::string_view kOpening = "“‘《（([【「『〈{［｛〔";
  constexpr std::string_view kClosing = "”’》）)]】」』〉}］｝〕";
  constexpr std::string_view kClause = "，,。！!？?；;：:…．.";
  std::string_view first = FirstChar(text);
  if (first.size() == text.size()) {
    if (CharIn(first, kOpening)) return PunctuationKind::kOpening;
    if (CharIn(first, kClosing)) return PunctuationKind::kClosing;
  }
  // Runs such as ？！ or …… end a clause as their single marks do.
  for (size_t pos = 0; pos < text.size();) {
    std::string_view ch = FirstChar(text.substr(pos));
    if (!CharIn(ch, kClause)) return PunctuationKind::kOther;
    pos += ch.size();
  }
  return PunctuationKind::kClause;
}

ParticleKind ParticleKindOf(const TaggedWord& word) {
  std::string_view pos = word.pos;
  auto tag_is = [pos](std::string_view tag) {
    return pos.size() == tag.size() && TagStartsWith(pos, tag);
  };
  if (tag_is("ul") || tag_is("uz") || tag_is("ug") || tag_is("ule") || tag_is("uzhe") ||
      tag_is("uguo")) {
    return ParticleKind::kAspect;
  }
  if (tag_is("uj") || tag_is("ude1")) return ParticleKind::kDe;
  if (tag_is("uv") || tag_is("ude2")) return ParticleKind::kDi;
  if (tag_is("ud") || tag_is("ude3")) return ParticleKind::kDe3;
  if (tag_is("usuo")) return ParticleKind::kSuo;
  std::string_view text = word.text;
  if (OneOf(text, {"了", "着", "过"})) return ParticleKind::kAspect;
  if (OneOf(text, {"的", "之"})) return ParticleKind::kDe;
  if (text == "地") return ParticleKind::kDi;
  if (text == "得") return ParticleKind::kDe3;
  if (text == "所") return ParticleKind::kSuo;
  return ParticleKind::kOther;
}

bool IsBaPreposition(const TaggedWord& word) {
  if (TagStartsWith(word.pos, "pba")) return true;
  return ClassOfTag(word.pos) == WordClass::kPreposition &&
         (word.text == "把" || word.text == "将");
}

bool IsBeiPreposition(const TaggedWord& word) {
  return TagStartsWith(word.pos, "pbei") || word.text == "被";
}

bool IsNegation(std::string_view text) {
  return OneOf(text, {"不", "没", "没有", "未", "别", "甭", "勿", "莫", "未曾", "不曾", "非"});
}

std::vector<bool> MarkTimeWords(const std::vector<TaggedWord>& sentence) {
  const size_t n = sentence.size();
  std::vector<bool> time(n, false);
  std::vector<bool> numeral(n, false);
  for (size_t i = 0; i < n; ++i) {
    time[i] = TagStartsWith(sentence[i].pos, "t") || IsTimeText(sentence[i].text);
    // 两个 月 and 三个 小时 count their units as 两 月 would.
    std::string_view text = sentence[i].text;
    bool counted = EndsWith(text, "个") && IsNumeralText(text.substr(0, text.size() - 3));
    numeral[i] = IsNumeralText(text) || counted;
  }
  // Numerals take part when a unit, a time word led by one, or a numeral
  // that takes part follows them: 二 〇 二 六年 is one year over four words,
  // 12 月底 the end of December.
  for (size_t i = n; i-- > 1;) {
    size_t before = i - 1;
    if (!numeral[before]) continue;
    bool unit_follows =
        IsTimeUnit(sentence[i].text) || (time[i] && TimeUnitLength(sentence[i].text) > 0);
    bool numbered_time_follows = time[i] && CharIn(FirstChar(sentence[i].text), kNumeralChars);
    if (unit_follows || numbered_time_follows) time[before] = true;
  }
  for (size_t i = 1; i < n; ++i) {
    std::string_view text = sentence[i].text;
    if (numeral[i - 1] && IsTimeUnit(text)) time[i] = true;
    if (IsWeekPrefix(sentence[i - 1].text) && (numeral[i] || text == "日" || text == "天")) {
      time[i - 1] = true;
      time[i] = true;
    }
    if (text == "半" && time[i - 1]) time[i] = true;
  }
  return time;
}

}  // namespace quorl
