// Named entities by rule, one left-to-right scan over spans found beforehand.
//
// Spans, in order of precedence where they meet:
//  1. ORG or LOC over several words: within a run of name-part words (nouns
//     other than person names, places, organisations, other proper nouns,
//     abbreviations, Latin words), from the run's first proper noun to the
//     run's last suffix word (大学, 公司, 银行, 医院... for ORG; 省, 市, 县,
//     路, 山, 河... for LOC), the suffix word deciding the type. 上海市 人民
//     医院 is one ORG; 朋友 公司, having no proper noun, is nothing. A person
//     name directly before a common-noun suffix word starts such a run
//     (李宁 公司).
//  2. TIME over a maximal run of date and time words (see MarkTimeWords):
//     2026 年 12 月 22 日 下午 三点 is one span.
//  3. PER for a word tagged nr*. A one-character nr* word (a surname jieba
//     split off) joins the next word into one PER when that word is a short
//     nr* word or a single character tagged as a noun, adjective or
//     morpheme (张/nr 伟/ng).
//  4. LOC for a single ns* word, ORG for a single nt* word.
// Everything else is O. Spans never overlap, so B-/I-/E-/S- always nest.
#include "engine/algorithms/entity_tagger.h"

#include <cstddef>
#include <string_view>

#include "engine/algorithms/labels.h"
#include "engine/algorithms/word_class.h"
#include "engine/core/text_view.h"

namespace quorl {
namespace {

enum class Entity { kNone, kPer, kLoc, kOrg, kTime };

constexpr std::string_view kOrgSuffixes[] = {
    "大学",   "学院", "学校",   "中学",   "小学", "公司",   "集团",   "银行",
    "委员会", "协会", "学会",   "商会",   "工会", "基金会", "政府",   "部",
    "局",     "厅",   "署",     "院",     "中心", "研究所", "事务所", "派出所",
    "组织",   "联盟", "联合会", "办公室", "党",   "社",     "厂",
};

constexpr std::string_view kLocSuffixes[] = {
    "省", "市", "县", "区", "镇", "乡", "村", "州", "国", "路", "街",   "山",
    "河", "湖", "江", "海", "岛", "港", "湾", "峰", "岭", "城", "广场", "大道",
};

bool IsPersonTag(std::string_view pos) { return TagStartsWith(pos, "nr"); }

bool IsProperTag(std::string_view pos) {
  return TagStartsWith(pos, "ns") || TagStartsWith(pos, "nt") || TagStartsWith(pos, "nz") ||
         TagStartsWith(pos, "j") || (pos.size() == 3 && TagStartsWith(pos, "eng"));
}

// Nouns, and ordinals such as 第一, that may stand inside a multi-word
// place or organisation name.
bool IsNamePart(const TaggedWord& word, bool is_time) {
  if (is_time || IsPersonTag(word.pos)) return false;
  bool ordinal = TagStartsWith(word.pos, "m") && word.text.substr(0, 3) == "第";
  return TagStartsWith(word.pos, "n") || IsProperTag(word.pos) || ordinal;
}

// The type a suffix word gives the span it ends; kNone for other words.
Entity SuffixType(const TaggedWord& word) {
  if (!TagStartsWith(word.pos, "n") && !TagStartsWith(word.pos, "j")) return Entity::kNone;
  for (std::string_view suffix : kOrgSuffixes) {
    if (EndsWith(word.text, suffix)) return Entity::kOrg;
  }
  for (std::string_view suffix : kLocSuffixes) {
    if (EndsWith(word.text, suffix)) return Entity::kLoc;
  }
  return Entity::kNone;
}

size_t CharCount(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// A given name that jieba cut off the surname before it.
bool IsGivenNamePart(const TaggedWord& word) {
  size_t chars = CharCount(word.text);
  if (IsPersonTag(word.pos)) return chars >= 1 && chars <= 2;
  if (chars != 1) return false;
  WordClass cls = ClassOfTag(word.pos);
  bool morpheme = !word.pos.empty() && (word.pos.back() == 'g' || word.pos.back() == 'G');
  return cls == WordClass::kNoun || cls == WordClass::kAdjective || morpheme;
}

const char* TagFor(Entity type, size_t index, size_t first, size_t last) {
  EntityType kind = EntityType::kPerson;
  switch (type) {
    case Entity::kNone:
      return EntityTag(EntityMark::kOutside, kind);
    case Entity::kPer:
      kind = EntityType::kPerson;
      break;
    case Entity::kLoc:
      kind = EntityType::kLocation;
      break;
    case Entity::kOrg:
      kind = EntityType::kOrganization;
      break;
    case Entity::kTime:
      kind = EntityType::kTime;
      break;
  }
  if (first == last) return EntityTag(EntityMark::kSingle, kind);
  if (index == first) return EntityTag(EntityMark::kBegin, kind);
  return EntityTag(index == last ? EntityMark::kEnd : EntityMark::kInside, kind);
}

struct NameSpan {
  size_t last = 0;
  Entity type = Entity::kNone;
};

// Rule 1: at most one span per run of name-part words, keyed by its first word.
std::vector<NameSpan> FindNameSpans(const std::vector<TaggedWord>& sentence,
                                    const std::vector<bool>& time) {
  const size_t n = sentence.size();
  std::vector<NameSpan> spans(n);
  size_t i = 0;
  while (i < n) {
    // 李宁 公司, but not 张三 北京大学, whose second word is a name already.
    bool person_start = IsPersonTag(sentence[i].pos) && !time[i] && i + 1 < n &&
                        IsNamePart(sentence[i + 1], time[i + 1]) &&
                        !IsProperTag(sentence[i + 1].pos) &&
                        SuffixType(sentence[i + 1]) != Entity::kNone;
    if (!person_start && !IsNamePart(sentence[i], time[i])) {
      ++i;
      continue;
    }
    size_t run_end = i + 1;
    while (run_end < n && IsNamePart(sentence[run_end], time[run_end])) ++run_end;
    size_t first = person_start ? i : run_end;
    for (size_t k = i; k < run_end && first == run_end; ++k) {
      if (IsProperTag(sentence[k].pos)) first = k;
    }
    for (size_t k = run_end; k-- > first + 1;) {
      Entity type = SuffixType(sentence[k]);
      if (type != Entity::kNone) {
        spans[first] = {k, type};
        break;
      }
    }
    i = run_end;
  }
  return spans;
}

}  // namespace

std::vector<const char*> TagEntities(const std::vector<TaggedWord>& sentence) {
  const size_t n = sentence.size();
  std::vector<const char*> tags(n, EntityTag(EntityMark::kOutside, EntityType::kPerson));
  const std::vector<bool> time = MarkTimeWords(sentence);
  const std::vector<NameSpan> names = FindNameSpans(sentence, time);
  size_t i = 0;
  while (i < n) {
    size_t last = i;
    Entity type = Entity::kNone;
    std::string_view pos = sentence[i].pos;
    if (names[i].type != Entity::kNone) {
      type = names[i].type;
      last = names[i].last;
    } else if (time[i]) {
      type = Entity::kTime;
      while (last + 1 < n && time[last + 1]) ++last;
    } else if (IsPersonTag(pos)) {
      type = Entity::kPer;
      bool surname = CharCount(sentence[i].text) == 1;
      if (surname && i + 1 < n && !time[i + 1] && names[i + 1].type == Entity::kNone &&
          IsGivenNamePart(sentence[i + 1])) {
        last = i + 1;
      }
    } else if (TagStartsWith(pos, "ns")) {
      type = Entity::kLoc;
    } else if (TagStartsWith(pos, "nt")) {
      type = Entity::kOrg;
    }
    for (size_t k = i; k <= last; ++k) tags[k] = TagFor(type, k, i, last);
    i = last + 1;
  }
  return tags;
}

}  // namespace quorl
