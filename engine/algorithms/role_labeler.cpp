// Semantic roles read off a parse in Universal Dependencies labels: every
// word tagged v* is a predicate, and each dependent whose label gives a role
// is one argument spanning the dependent's subtree. The table, by label
// (the first row that fits decides):
//
//   label                        role
//   nsubj, csubj                 A0; A1 when the predicate is passive (it has
//                                an aux:pass dependent or a 被 phrase)
//   nsubj:pass, csubj:pass       A1
//   obj, ccomp, xcomp            A1
//   iobj                         A2
//   obl:agent                    A0
//   obl:patient                  A1
//   nmod:tmod, obl:tmod          AM-TMP
//   advcl headed by a coverb     AM-LOC (在 北京 as a clause of its own: 在 于 从
//   of place                     自 到 往 向 朝 沿 沿着)
//   obl (any other subtype)      A0 when marked by 被, A1 when marked by 把/将,
//                                AM-TMP for a date or time word (see
//                                MarkTimeWords), AM-LOC with a locative marker
//                                (a case dependent 在 于 从 自 到 往 向 朝 沿 沿着,
//                                a localizer, or a place word tagged s),
//                                AM-ADV otherwise
//   dep (relation unknown)       as obl when it is a time, a place or has a case
//                                marker; no role otherwise
//   advmod                       AM-NEG for a negating word (不 没 没有 未 别 ...),
//                                AM-TMP for a time word, AM-MNR when tagged ad,
//                                ending in 地, marked by 地 or following 得,
//                                AM-ADV otherwise
//   any other label              no role (punct, aux, mark, case, cc, conj,
//                                other advcl, parataxis, nmod, amod, det, ...)
//
// A span is the argument's subtree, without the predicate and without the
// punctuation at its edges.
//
// The parse may come from a saved document, so it is not trusted: a head out
// of range or pointing at its own word counts as no head, one link of every
// cycle is dropped, and each span is the smallest one covering the subtree,
// then cut so that it leaves out the predicate and overlaps no earlier span.
#include "engine/algorithms/role_labeler.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "engine/algorithms/word_class.h"
#include "engine/core/text_view.h"

namespace quorl {
namespace {

// Heads made safe to follow: -1 for none, every chain ends.
std::vector<int> SafeHeads(size_t n, const std::vector<Dependency>& parse) {
  std::vector<int> heads(n, -1);
  for (size_t i = 0; i < n && i < parse.size(); ++i) {
    int head = parse[i].head;
    if (head >= 0 && static_cast<size_t>(head) < n && static_cast<size_t>(head) != i) {
      heads[i] = head;
    }
  }
  // Each word is walked over once: state 1 while on the current path, 2 after.
  std::vector<char> state(n, 0);
  std::vector<int> path;
  for (size_t start = 0; start < n; ++start) {
    path.clear();
    int word = static_cast<int>(start);
    while (word >= 0 && state[word] == 0) {
      state[word] = 1;
      path.push_back(word);
      word = heads[word];
    }
    if (word >= 0 && state[word] == 1) heads[path.back()] = -1;
    for (int on_path : path) state[on_path] = 2;
  }
  return heads;
}

struct Tree {
  std::vector<int> child_begin;  // children of w: children[child_begin[w] .. child_begin[w + 1])
  std::vector<int> children;     // in word order within each word
  std::vector<int> low;          // the subtree's first and last word
  std::vector<int> high;
};

Tree BuildTree(size_t n, const std::vector<Dependency>& parse) {
  Tree tree;
  const std::vector<int> heads = SafeHeads(n, parse);
  tree.child_begin.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    if (heads[i] >= 0) ++tree.child_begin[heads[i] + 1];
  }
  for (size_t i = 0; i < n; ++i) tree.child_begin[i + 1] += tree.child_begin[i];
  tree.children.resize(tree.child_begin[n]);
  std::vector<int> fill(tree.child_begin.begin(), tree.child_begin.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    if (heads[i] >= 0) tree.children[fill[heads[i]]++] = static_cast<int>(i);
  }
  // Breadth first from the roots; bounds then flow up in reverse order.
  std::vector<int> order;
  order.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (heads[i] < 0) order.push_back(static_cast<int>(i));
  }
  for (size_t k = 0; k < order.size(); ++k) {
    int word = order[k];
    for (int c = tree.child_begin[word]; c < tree.child_begin[word + 1]; ++c) {
      order.push_back(tree.children[c]);
    }
  }
  tree.low.resize(n);
  tree.high.resize(n);
  for (size_t i = 0; i < n; ++i) tree.low[i] = tree.high[i] = static_cast<int>(i);
  for (size_t k = order.size(); k-- > 0;) {
    int word = order[k];
    int head = heads[word];
    if (head < 0) continue;
    tree.low[head] = std::min(tree.low[head], tree.low[word]);
    tree.high[head] = std::max(tree.high[head], tree.high[word]);
  }
  return tree;
}

bool IsPlacePreposition(std::string_view text) {
  static constexpr std::string_view kWords[] = {"在", "于", "从", "自", "到",
                                                "往", "向", "朝", "沿", "沿着"};
  for (std::string_view word : kWords) {
    if (text == word) return true;
  }
  return false;
}

// Localizers the tagger may have tagged otherwise (上 as a verb, say).
bool IsLocalizerText(std::string_view text) {
  static constexpr std::string_view kWords[] = {"上", "下", "中", "里", "内", "外", "旁", "边",
                                                "之中", "之间", "之内", "之外", "以内", "以外",
                                                "附近", "周围", "里面", "上面", "下面"};
  for (std::string_view word : kWords) {
    if (text == word) return true;
  }
  return false;
}

}  // namespace

class RoleLabeler::Impl {
 public:
  Impl(const std::vector<TaggedWord>& sentence, const std::vector<Dependency>& parse)
      : words_(sentence),
        parse_(parse),
        tree_(BuildTree(sentence.size(), parse)),
        time_(MarkTimeWords(sentence)) {}

  // Appends the predicate's arguments to *out.
  void AppendArgumentsOf(int predicate, std::vector<Argument>* out) const {
    bool passive = false;
    for (int c : Children(predicate)) {
      const int marker = CaseMarker(c);
      if (Label(c) == DependencyLabel::kAuxPass || Label(c) == DependencyLabel::kOblAgent ||
          IsBeiPreposition(words_[c]) ||
          (marker >= 0 && IsBeiPreposition(words_[marker]))) {
        passive = true;
      }
    }
    const size_t start = out->size();
    for (int c : Children(predicate)) {
      const std::optional<RoleType> type = TypeOf(c, passive);
      if (!type) continue;
      int first = tree_.low[c];
      int last = tree_.high[c];
      if (first <= predicate && predicate <= last) {
        if (c < predicate) {
          last = predicate - 1;
        } else {
          first = predicate + 1;
        }
      }
      // The commas and stops at a span's edges belong to the clause, not
      // to the argument.
      while (first <= last && IsPunctuation(first)) ++first;
      while (first <= last && IsPunctuation(last)) --last;
      if (first > last) continue;
      out->push_back({*type, first, last});
    }
    std::stable_sort(out->begin() + static_cast<std::ptrdiff_t>(start), out->end(),
                     [](const Argument& a, const Argument& b) { return a.first < b.first; });
    // Overlaps are trimmed against the argument kept before; one trimmed away
    // is dropped.
    size_t kept = start;
    for (size_t k = start; k < out->size(); ++k) {
      Argument arg = (*out)[k];
      if (kept > start) arg.first = std::max(arg.first, (*out)[kept - 1].last + 1);
      if (arg.first <= arg.last) (*out)[kept++] = arg;
    }
    out->resize(kept);
  }

 private:
  struct Range {
    const int* b;
    const int* e;
    const int* begin() const { return b; }
    const int* end() const { return e; }
  };

  Range Children(int word) const {
    const int* base = tree_.children.data();
    return {base + tree_.child_begin[word], base + tree_.child_begin[word + 1]};
  }

  std::optional<DependencyLabel> Label(int word) const {
    return static_cast<size_t>(word) < parse_.size() ? parse_[word].label : std::nullopt;
  }

  bool HasChild(int word, WordClass cls) const {
    for (int c : Children(word)) {
      if (ClassOf(words_[c]) == cls) return true;
    }
    return false;
  }

  bool MarkedByDi(int word) const {
    for (int c : Children(word)) {
      if (ClassOf(words_[c]) == WordClass::kParticle &&
          ParticleKindOf(words_[c]) == ParticleKind::kDi) {
        return true;
      }
    }
    return false;
  }

  bool AfterDe3(int word) const {
    int before = tree_.low[word] - 1;
    return before >= 0 && ClassOf(words_[before]) == WordClass::kParticle &&
           ParticleKindOf(words_[before]) == ParticleKind::kDe3;
  }

  // The argument type of predicate's dependent c, or none.
  std::optional<RoleType> TypeOf(int c, bool passive) const {
    using L = DependencyLabel;
    const std::optional<L> label = Label(c);
    if (!label) return std::nullopt;
    const L universal = UniversalPart(*label);
    const TaggedWord& word = words_[c];
    if (label == L::kNsubjPass || label == L::kCsubjPass) return RoleType::kA1;
    if (universal == L::kNsubj || universal == L::kCsubj) {
      return passive ? RoleType::kA1 : RoleType::kA0;
    }
    if (universal == L::kObj || universal == L::kCcomp || universal == L::kXcomp) {
      return RoleType::kA1;
    }
    if (universal == L::kIobj) return RoleType::kA2;
    if (label == L::kOblAgent) return RoleType::kA0;
    if (label == L::kOblPatient) return RoleType::kA1;
    if (label == L::kNmodTmod || label == L::kOblTmod) return RoleType::kAmTmp;
    // A coverb of place heading its own clause (在 北京 as advcl): where.
    if (universal == L::kAdvcl && IsPlacePreposition(word.text)) return RoleType::kAmLoc;
    if (universal == L::kObl || universal == L::kDep) {
      const int marker = CaseMarker(c);
      if (marker >= 0 && IsBeiPreposition(words_[marker])) return RoleType::kA0;
      if (marker >= 0 && IsBaPreposition(words_[marker])) return RoleType::kA1;
      if (time_[c]) return RoleType::kAmTmp;
      const bool place = ClassOf(word) == WordClass::kPlace || HasChild(c, WordClass::kLocalizer) ||
                         (marker >= 0 && IsPlacePreposition(words_[marker].text)) ||
                         HasLocalizerCase(c);
      if (place) return RoleType::kAmLoc;
      if (universal == L::kObl || marker >= 0) return RoleType::kAmAdv;
      return std::nullopt;
    }
    if (universal == L::kAdvmod) {
      if (IsNegation(word.text)) return RoleType::kAmNeg;
      if (time_[c]) return RoleType::kAmTmp;
      const bool manner = (word.pos.size() == 2 && TagStartsWith(word.pos, "ad")) ||
                          EndsWith(word.text, "地") || MarkedByDi(c) || AfterDe3(c);
      return manner ? RoleType::kAmMnr : RoleType::kAmAdv;
    }
    return std::nullopt;
  }

  bool IsPunctuation(int word) const { return ClassOf(words_[word]) == WordClass::kPunctuation; }

  bool IsCase(int word) const {
    const std::optional<DependencyLabel> label = Label(word);
    return label && UniversalPart(*label) == DependencyLabel::kCase;
  }

  // The word's first case dependent before it (its preposition), or -1.
  int CaseMarker(int word) const {
    for (int c : Children(word)) {
      if (c < word && IsCase(c)) return c;
    }
    return -1;
  }

  // Whether a case dependent after the word is a localizer (桌子 上).
  bool HasLocalizerCase(int word) const {
    for (int c : Children(word)) {
      if (c > word && IsCase(c) &&
          (ClassOf(words_[c]) == WordClass::kLocalizer || IsLocalizerText(words_[c].text))) {
        return true;
      }
    }
    return false;
  }

  const std::vector<TaggedWord>& words_;
  const std::vector<Dependency>& parse_;
  Tree tree_;
  std::vector<bool> time_;
};

RoleLabeler::RoleLabeler(const std::vector<TaggedWord>& sentence,
                         const std::vector<Dependency>& parse)
    : sentence_(sentence), impl_(std::make_unique<Impl>(sentence, parse)) {}

RoleLabeler::~RoleLabeler() = default;

void RoleLabeler::ArgumentsOf(int w, std::vector<Argument>* out) const {
  out->clear();
  if (w < 0 || static_cast<size_t>(w) >= sentence_.size()) return;
  if (TagStartsWith(sentence_[w].pos, "v")) impl_->AppendArgumentsOf(w, out);
}

std::vector<std::vector<Argument>> LabelRoles(const std::vector<TaggedWord>& sentence,
                                              const std::vector<Dependency>& parse) {
  std::vector<std::vector<Argument>> roles(sentence.size());
  if (sentence.empty()) return roles;
  const RoleLabeler labeler(sentence, parse);
  for (size_t i = 0; i < sentence.size(); ++i) labeler.ArgumentsOf(static_cast<int>(i), &roles[i]);
  return roles;
}

}  // namespace quorl
