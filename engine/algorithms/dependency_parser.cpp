// A deterministic dependency parse from part-of-speech tags alone.
//
// Clauses end at ，。！？；：… . Each clause has a predicate: its first verb
// outside a 的-phrase (a verb is inside one when 的 comes before any other
// predicate after it, and either a predicate follows that 的 or a main verb
// came earlier in the clause and 的 directly follows the verb: 我 买 的 书
// 很 好, 他 喜欢 吃 的 东西); else its
// first adjective used as a predicate (not followed by a noun, numeral,
// classifier, verb, adjective, 的 or 地); else its first vn word outside a
// 的-phrase. A vn word that is not a predicate counts as a noun. The root is
// the first predicate that is a verb, else the first predicate, else the
// head of the first noun phrase, else the first word that is not
// punctuation, else word 0.
//
// Words are read left to right by an arc-eager machine: a stack of words
// that may still take dependents on their right, some of which already have
// a head. A word first takes, from the top of the stack, the headless words
// it governs (left dependents), then either attaches to a word of the stack
// above and including the topmost headless one (its head is to the left), or
// stays headless. Only these moves are made, so every word's subtree is a
// contiguous span and no arc crosses a headless word; at the end every word
// still headless is attached to the root, which keeps the tree projective.
// The root itself is never given a head. A word attaches to nothing on its
// left, but waits, when the next word will take it as a modifier (a noun
// before a noun, a numeral before its classifier, an adverb before its
// verb; it then takes only modifiers itself, so that 在 北京 大学 gives 在
// to 大学), or when 的 or 地 follows and will mark its phrase. Searches for a
// head on the left look at most kSearchDepth stack entries down, so the pass
// stays linear however long the sentence.
//
// Dependents and labels (head <- dependent):
//   noun <- adjective, b, z: amod; numeral: nummod; classifier: clf;
//           noun (both or neither a time word): compound (nummod when the
//           dependent is a number); demonstrative or pronoun: dep;
//           a phrase marked by 的: amod when its head is an adjective, else dep;
//           preposition: case (the noun then stands for the prepositional
//           phrase); 和/与 (c): cc; 、: punct (the noun is then a conjunct)
//   classifier, numeral <- numeral: nummod; demonstrative: dep
//   verb <- adverb, adjective, a phrase marked by 地: advmod; bare
//           preposition (被 打) or 所: aux; time word: dep; prepositional
//           phrase: obj when the preposition is 把/将 (pba), else dep;
//           nominal before it: nsubj; nominal after it: obj; verb after it:
//           obj for the first, dep after an object; complement after 得: advmod
//   predicate adjective <- adverb: advmod; nominal before it: nsubj
//   word <- 了/着/过: aux (to the nearest verb); 的/地/得: mark (to the
//           head of the phrase they close); 吗/呢 (y): aux; closing quote or
//           bracket: punct; opening quote or bracket: punct (to the word after);
//           localizer after a noun: case; conjunct after 和 or 、: conj;
//           suffix (k, such as 们) and other particles (等): dep
//   verb <- a noun with a localizer before it (教室 里): dep
//   root <- words left headless: punct for punctuation, cc for conjunctions,
//           conj for the predicate of another clause, nsubj/obj for nominals
//           of its clause before/after it, advmod for adverbs, dep otherwise.
// The root is labelled root; every label is one of root, nsubj, obj, amod,
// advmod, nummod, clf, case, mark, aux, punct, conj, cc, compound, dep.
// A Dependency's head is the head's index within the sentence, -1 for the root.
#include "engine/algorithms/dependency_parser.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/algorithms/word_class.h"

namespace quorl {
namespace {

using L = DependencyLabel;
using Label = std::optional<DependencyLabel>;
constexpr Label kNone = std::nullopt;

constexpr int kNoHead = -2;
constexpr size_t kSearchDepth = 8;

bool IsDemonstrative(const TaggedWord& word) {
  static constexpr std::string_view kWords[] = {"这",   "那",   "这个", "那个", "这些", "那些",
                                                "此",   "该",   "每",   "各",   "某",   "哪",
                                                "哪个", "这种", "那种", "这样", "那样"};
  if (word.pos.size() == 2 && TagStartsWith(word.pos, "rz")) return true;
  for (std::string_view text : kWords) {
    if (word.text == text) return true;
  }
  return false;
}

// What is fixed about a word before the scan.
struct WordInfo {
  WordClass cls = WordClass::kOther;
  PunctuationKind punct = PunctuationKind::kOther;
  ParticleKind particle = ParticleKind::kOther;
  int clause = 0;
  bool subordinate = false;  // a verb inside a 的-phrase
  bool predicate = false;    // its clause's predicate
  bool verb_later = false;   // a verb follows in the same clause
  bool demonstrative = false;
};

// What the scan has attached to a word so far.
struct WordState {
  Label label;
  int head = kNoHead;
  int preposition = -1;      // the preposition it took as case
  bool closed_left = false;  // took a dependent that ends its left side
  bool marked_de = false;
  bool marked_di = false;
  bool conjunct = false;
  bool has_obj = false;
  bool has_localizer = false;  // took a localizer as case: 教室 里
};

bool IsNominal(WordClass cls) {
  return cls == WordClass::kNoun || cls == WordClass::kPronoun || cls == WordClass::kPlace ||
         cls == WordClass::kLocalizer || cls == WordClass::kNumeral ||
         cls == WordClass::kClassifier;
}

bool IsContent(WordClass cls) {
  return IsNominal(cls) || cls == WordClass::kTime || cls == WordClass::kVerb ||
         cls == WordClass::kAdjective || cls == WordClass::kAdverb;
}

class Parser {
 public:
  explicit Parser(const std::vector<TaggedWord>& sentence)
      : words_(sentence), n_(sentence.size()), info_(n_), state_(n_) {}

  std::vector<Dependency> Run() {
    Classify();
    FindClauses();
    FindPredicates();
    root_ = ChooseRoot();
    Scan();
    for (size_t i = 0; i < n_; ++i) {
      if (static_cast<int>(i) != root_ && state_[i].head == kNoHead) {
        Attach(static_cast<int>(i), root_, RootLabel(i));
      }
    }
    Attach(root_, -1, L::kRoot);
    // A sentence can hold millions of words: what the scan needed goes
    // before the result is built beside the states.
    std::vector<WordInfo>().swap(info_);
    std::vector<int>().swap(stack_);
    std::vector<int>().swap(headless_);
    std::vector<Dependency> parse(n_);
    for (size_t i = 0; i < n_; ++i) parse[i] = {state_[i].head, state_[i].label};
    return parse;
  }

 private:
  WordClass Cls(size_t i) const { return info_[i].cls; }

  void Classify() {
    const std::vector<bool> time = MarkTimeWords(words_);
    for (size_t i = 0; i < n_; ++i) {
      WordInfo& info = info_[i];
      info.cls = time[i] ? WordClass::kTime : ClassOf(words_[i]);
      info.punct = PunctuationKindOf(words_[i].text);
      info.particle = ParticleKindOf(words_[i]);
      info.demonstrative = info.cls == WordClass::kPronoun && IsDemonstrative(words_[i]);
    }
    // 没有 去 negates 去; 没有 钱 is the verb "have not".
    for (size_t i = 0; i + 1 < n_; ++i) {
      WordClass next = info_[i + 1].cls;
      if (info_[i].cls == WordClass::kVerb && IsNegation(words_[i].text) &&
          (next == WordClass::kVerb || next == WordClass::kAdjective ||
           next == WordClass::kAdverb)) {
        info_[i].cls = WordClass::kAdverb;
      }
    }
  }

  bool EndsClause(size_t i) const {
    return Cls(i) == WordClass::kPunctuation && info_[i].punct == PunctuationKind::kClause;
  }

  void FindClauses() {
    int clause = 0;
    for (size_t i = 0; i < n_; ++i) {
      info_[i].clause = clause;
      if (EndsClause(i)) ++clause;
    }
  }

  bool IsVn(size_t i) const {
    return words_[i].pos.size() == 2 && TagStartsWith(words_[i].pos, "vn");
  }

  // An adjective that predicates rather than modifies what follows it.
  bool IsPredicateAdjective(size_t i) const {
    if (Cls(i) != WordClass::kAdjective || TagStartsWith(words_[i].pos, "b")) return false;
    if (i + 1 >= n_ || info_[i + 1].clause != info_[i].clause) return true;
    WordClass next = Cls(i + 1);
    if (IsNominal(next) || next == WordClass::kTime || next == WordClass::kVerb ||
        next == WordClass::kAdjective) {
      return false;
    }
    ParticleKind particle = info_[i + 1].particle;
    return !(next == WordClass::kParticle &&
             (particle == ParticleKind::kDe || particle == ParticleKind::kDi));
  }

  void FindPredicates() {
    // Right to left: is 的 the first of (的, predicate) after each verb, and
    // does a predicate follow that 的?
    std::vector<bool> de_first(n_, false);
    std::vector<bool> pred_after_de(n_, false);
    bool nearest_is_de = false;
    bool pred_after_nearest_de = false;
    bool pred_right = false;
    for (size_t i = n_; i-- > 0;) {
      if (i + 1 == n_ || info_[i + 1].clause != info_[i].clause) {
        nearest_is_de = pred_after_nearest_de = pred_right = false;
      }
      WordClass cls = Cls(i);
      // vn words read as nouns here: 推出 面向 学生 的 免费/vn 课程.
      bool predicate = (cls == WordClass::kVerb && !IsVn(i)) || IsPredicateAdjective(i);
      if (cls == WordClass::kParticle && info_[i].particle == ParticleKind::kDe) {
        nearest_is_de = true;
        pred_after_nearest_de = pred_right;
      } else if (cls == WordClass::kVerb || predicate) {
        de_first[i] = nearest_is_de;
        pred_after_de[i] = pred_after_nearest_de;
        if (predicate) {
          nearest_is_de = false;
          pred_right = true;
        }
      }
    }
    // Left to right: subordinate verbs, then each clause's predicate.
    int clause = -1;
    bool main_seen = false;
    int clause_start = 0;
    for (size_t i = 0; i <= n_; ++i) {
      if (i == n_ || info_[i].clause != clause) {
        if (clause >= 0) MarkPredicate(clause_start, static_cast<int>(i));
        if (i == n_) break;
        clause = info_[i].clause;
        clause_start = static_cast<int>(i);
        main_seen = false;
      }
      if (Cls(i) != WordClass::kVerb) continue;
      // After a main verb only a verb that 的 directly follows is taken as
      // subordinate: 喜欢 吃 的 东西, but 能 取得 这样 的 成绩.
      bool de_next = i + 1 < n_ && Cls(i + 1) == WordClass::kParticle &&
                     info_[i + 1].particle == ParticleKind::kDe;
      info_[i].subordinate = de_first[i] && (pred_after_de[i] || (main_seen && de_next));
      if (!info_[i].subordinate && !IsVn(i)) main_seen = true;
    }
    // A vn word that is not its clause's predicate is read as a noun.
    for (size_t i = 0; i < n_; ++i) {
      if (IsVn(i) && !info_[i].predicate) info_[i].cls = WordClass::kNoun;
    }
    bool verb_right = false;
    for (size_t i = n_; i-- > 0;) {
      if (i + 1 == n_ || info_[i + 1].clause != info_[i].clause) verb_right = false;
      info_[i].verb_later = verb_right;
      if (Cls(i) == WordClass::kVerb) verb_right = true;
    }
  }

  void MarkPredicate(int begin, int end) {
    int chosen = -1;
    for (int i = begin; i < end && chosen < 0; ++i) {
      if (Cls(i) == WordClass::kVerb && !info_[i].subordinate && !IsVn(i)) chosen = i;
    }
    for (int i = begin; i < end && chosen < 0; ++i) {
      if (IsPredicateAdjective(i)) chosen = i;
    }
    for (int i = begin; i < end && chosen < 0; ++i) {
      if (Cls(i) == WordClass::kVerb && !info_[i].subordinate) chosen = i;
    }
    if (chosen >= 0) info_[chosen].predicate = true;
  }

  int ChooseRoot() {
    if (n_ == 0) return -1;
    for (size_t i = 0; i < n_; ++i) {
      if (info_[i].predicate && Cls(i) == WordClass::kVerb) return static_cast<int>(i);
    }
    for (size_t i = 0; i < n_; ++i) {
      if (info_[i].predicate) return static_cast<int>(i);
    }
    for (size_t i = 0; i < n_; ++i) {
      bool nominal = IsNominal(Cls(i)) || Cls(i) == WordClass::kTime;
      if (nominal && !(i + 1 < n_ && TakesLeft(i + 1, i, true))) return static_cast<int>(i);
    }
    for (size_t i = 0; i < n_; ++i) {
      if (Cls(i) != WordClass::kPunctuation) return static_cast<int>(i);
    }
    return 0;
  }

  void Attach(int dependent, int head, Label label) {
    state_[dependent].head = head;
    state_[dependent].label = label;
  }

  // The label under which head h takes the headless word u on its left, or
  // null. modifiers_only keeps to the relations inside a phrase, for a word
  // that is itself waiting to be taken by the next one.
  Label TakesLeft(size_t h, size_t u, bool modifiers_only) const {
    const WordState& head = state_[h];
    const WordState& dep = state_[u];
    if (head.closed_left) return kNone;
    WordClass hc = Cls(h);
    WordClass uc = Cls(u);
    if (!modifiers_only && IsContent(hc) && StartsConjunct(u)) {
      return uc == WordClass::kConjunction ? L::kCc : L::kPunct;
    }
    if (uc == WordClass::kPunctuation) {
      return info_[u].punct == PunctuationKind::kOpening && hc != WordClass::kPunctuation ? L::kPunct
                                                                                          : kNone;
    }
    switch (hc) {
      case WordClass::kNoun:
      case WordClass::kPlace:
      case WordClass::kTime:
      case WordClass::kPronoun:
      case WordClass::kLocalizer:
        return NounTakes(h, u, modifiers_only);
      case WordClass::kNumeral:
        if (uc == WordClass::kAdverb) return L::kAdvmod;
        if (uc == WordClass::kNumeral) return L::kNummod;
        return info_[u].demonstrative ? L::kDep : kNone;
      case WordClass::kClassifier:
        if (uc == WordClass::kNumeral) return L::kNummod;
        return info_[u].demonstrative ? L::kDep : kNone;
      case WordClass::kVerb:
        return VerbTakes(u, modifiers_only);
      case WordClass::kAdjective:
        if (uc == WordClass::kAdverb || dep.marked_di) return L::kAdvmod;
        if (modifiers_only || !info_[h].predicate) return kNone;
        if (dep.preposition >= 0 || uc == WordClass::kTime) return L::kDep;
        return IsNominal(uc) || dep.marked_de ? L::kNsubj : kNone;
      default:
        return kNone;
    }
  }

  // 和 or 、 joins what follows it to what precedes it in the same clause.
  bool StartsConjunct(size_t u) const {
    bool joiner =
        Cls(u) == WordClass::kConjunction ||
        (Cls(u) == WordClass::kPunctuation && info_[u].punct == PunctuationKind::kEnumeration);
    return joiner && u > 0 && info_[u - 1].clause == info_[u].clause &&
           Cls(u - 1) != WordClass::kPunctuation;
  }

  Label NounTakes(size_t h, size_t u, bool modifiers_only) const {
    const WordState& dep = state_[u];
    WordClass hc = Cls(h);
    WordClass uc = Cls(u);
    if (uc == WordClass::kPreposition) return modifiers_only ? kNone : L::kCase;
    if (dep.marked_de) return uc == WordClass::kAdjective ? L::kAmod : L::kDep;
    if (hc == WordClass::kPronoun || hc == WordClass::kLocalizer) return kNone;
    bool head_time = hc == WordClass::kTime;
    switch (uc) {
      case WordClass::kAdjective:
        return dep.marked_di || info_[u].predicate ? kNone : L::kAmod;
      case WordClass::kNumeral:
        return L::kNummod;
      case WordClass::kClassifier:
        return L::kClf;
      case WordClass::kPronoun:
        return !head_time ? L::kDep : kNone;
      case WordClass::kNoun:
      case WordClass::kPlace:
      case WordClass::kTime:
        if (dep.preposition >= 0 || (uc == WordClass::kTime) != head_time) return kNone;
        return IsNumeralText(words_[u].text) ? L::kNummod : L::kCompound;
      default:
        return kNone;
    }
  }

  Label VerbTakes(size_t u, bool modifiers_only) const {
    const WordState& dep = state_[u];
    WordClass uc = Cls(u);
    if (uc == WordClass::kAdverb || dep.marked_di) return L::kAdvmod;
    if (uc == WordClass::kAdjective && !dep.marked_de) return L::kAdvmod;
    if (modifiers_only) return kNone;
    if (uc == WordClass::kPreposition) return L::kAux;
    if (uc == WordClass::kParticle && info_[u].particle == ParticleKind::kSuo) return L::kAux;
    if (uc == WordClass::kTime) return L::kDep;
    if (dep.preposition >= 0) return IsBaPreposition(words_[dep.preposition]) ? L::kObj : L::kDep;
    if (dep.has_localizer) return L::kDep;
    if (IsNominal(uc) || dep.marked_de) return L::kNsubj;
    return kNone;
  }

  // Which dependents taken on the left end the head's left side.
  static bool ClosesLeft(Label l) {
    return l == L::kCase || l == L::kCc || l == L::kPunct || l == L::kNsubj;
  }

  enum class Wait {
    kNo,
    kForMarker,   // 的 or 地 comes next and will mark the word's phrase
    kAsModifier,  // the next word will take the word as its modifier
  };

  // Whether word i should stay headless for the next word, and why.
  Wait Waits(size_t i) const {
    if (static_cast<int>(i) == root_ || i + 1 >= n_) return Wait::kNo;
    size_t next = i + 1;
    WordClass cls = Cls(i);
    if (Cls(next) == WordClass::kParticle &&
        (info_[next].particle == ParticleKind::kDe || info_[next].particle == ParticleKind::kDi) &&
        IsContent(cls)) {
      // After a verb inside a 的-phrase, 的 closes the verb's phrase, so its
      // object attaches to it as usual.
      bool closes_verb_phrase =
          !headless_.empty() && info_[headless_.back()].subordinate && cls != WordClass::kVerb;
      if (!closes_verb_phrase) return Wait::kForMarker;
    }
    bool modifier = IsModifier(i);
    WordClass nc = Cls(next);
    bool phrase_goes_on = IsNominal(nc) && nc != WordClass::kPronoun && nc != WordClass::kLocalizer;
    if (modifier && (phrase_goes_on || (nc == WordClass::kAdjective && !info_[next].predicate))) {
      return Wait::kAsModifier;
    }
    if (TakesLeft(next, i, true).has_value() || NounPhraseGoesOn(i)) return Wait::kAsModifier;
    return Wait::kNo;
  }

  bool IsModifier(size_t i) const {
    WordClass cls = Cls(i);
    return cls == WordClass::kNumeral || cls == WordClass::kClassifier || info_[i].demonstrative ||
           (cls == WordClass::kAdjective && !info_[i].predicate);
  }

  // A noun followed by modifiers and then a noun that will take it as a
  // compound (北京市 第一 人民 医院), looking a few words ahead at most.
  bool NounPhraseGoesOn(size_t i) const {
    WordClass cls = Cls(i);
    if (cls != WordClass::kNoun && cls != WordClass::kPlace) return false;
    for (size_t k = i + 1; k < n_ && k <= i + kSearchDepth; ++k) {
      if (IsModifier(k)) continue;
      return k > i + 1 && (Cls(k) == WordClass::kNoun || Cls(k) == WordClass::kPlace);
    }
    return false;
  }

  void Scan() {
    stack_.reserve(n_);
    for (size_t i = 0; i < n_; ++i) {
      Wait wait = Waits(i);
      TakeLeftDependents(i, wait == Wait::kAsModifier);
      int head = -1;
      Label label;
      if (static_cast<int>(i) != root_ && wait == Wait::kNo) FindLeftHead(i, &head, &label);
      if (head >= 0) {
        while (stack_.back() != head) stack_.pop_back();
        Attach(static_cast<int>(i), head, label);
        NoteAttached(static_cast<size_t>(head), i, label);
        stack_.push_back(static_cast<int>(i));
      } else {
        stack_.push_back(static_cast<int>(i));
        headless_.push_back(static_cast<int>(i));
      }
    }
  }

  void TakeLeftDependents(size_t i, bool modifiers_only) {
    while (!headless_.empty()) {
      int u = headless_.back();
      if (u == root_) return;
      Label label = TakesLeft(i, static_cast<size_t>(u), modifiers_only);
      if (!label) return;
      while (stack_.back() != u) stack_.pop_back();
      stack_.pop_back();
      headless_.pop_back();
      Attach(u, static_cast<int>(i), label);
      WordState& head = state_[i];
      if (ClosesLeft(label)) head.closed_left = true;
      const Label l = label;
      if (l == L::kCase && Cls(u) == WordClass::kPreposition) head.preposition = u;
      if ((l == L::kCc || l == L::kPunct) && StartsConjunct(static_cast<size_t>(u))) {
        head.conjunct = true;
      }
      if (l == L::kObj) head.has_obj = true;
    }
  }

  void NoteAttached(size_t head, size_t dependent, Label l) {
    if (l == L::kObj) state_[head].has_obj = true;
    if (l == L::kCase && Cls(dependent) == WordClass::kLocalizer) state_[head].has_localizer = true;
    if (l == L::kMark && Cls(dependent) == WordClass::kParticle) {
      if (info_[dependent].particle == ParticleKind::kDe) state_[head].marked_de = true;
      if (info_[dependent].particle == ParticleKind::kDi) state_[head].marked_di = true;
    }
  }

  // The nearest stack word, from the top down to the topmost headless one
  // and at most kSearchDepth entries, that passes the test; -1 if none.
  template <typename Test>
  int Nearest(Test test) const {
    size_t looked = 0;
    for (size_t k = stack_.size(); k-- > 0 && looked < kSearchDepth; ++looked) {
      int word = stack_[k];
      if (test(static_cast<size_t>(word))) return word;
      if (state_[word].head == kNoHead) return -1;
    }
    return -1;
  }

  int NearestOfClass(WordClass a, WordClass b) const {
    return Nearest([this, a, b](size_t w) { return Cls(w) == a || Cls(w) == b; });
  }

  int TopmostHeadless() const { return headless_.empty() ? -1 : headless_.back(); }

  // The head of the complement after 得, when 得 is on top of the stack.
  int AfterDe3() const {
    if (stack_.empty()) return -1;
    int top = stack_.back();
    bool de3 = Cls(top) == WordClass::kParticle && info_[top].particle == ParticleKind::kDe3;
    return de3 ? state_[top].head : -1;
  }

  bool ClauseEndsAfter(size_t i) const {
    return i + 1 >= n_ || info_[i + 1].clause != info_[i].clause || EndsClause(i + 1);
  }

  // A head to the left for word i, taken from the stack, or *head = -1.
  void FindLeftHead(size_t i, int* head, Label* label) {
    WordClass cls = Cls(i);
    const WordState& self = state_[i];
    *head = -1;
    auto pick = [head, label](int word, Label l) {
      *head = word;
      *label = l;
    };
    if (self.conjunct) {
      bool nominal = IsNominal(cls) || cls == WordClass::kTime;
      int other = Nearest([this, cls, nominal](size_t w) {
        return nominal ? IsNominal(Cls(w)) || Cls(w) == WordClass::kTime : Cls(w) == cls;
      });
      if (other >= 0) return pick(other, L::kConj);
    }
    switch (cls) {
      case WordClass::kPunctuation: {
        PunctuationKind kind = info_[i].punct;
        if (kind == PunctuationKind::kClosing || kind == PunctuationKind::kOther) {
          if (TopmostHeadless() >= 0) pick(TopmostHeadless(), L::kPunct);
        }
        return;
      }
      case WordClass::kParticle:
        switch (info_[i].particle) {
          case ParticleKind::kAspect: {
            int verb = NearestOfClass(WordClass::kVerb, WordClass::kVerb);
            if (verb < 0) verb = TopmostHeadless();
            if (verb >= 0) pick(verb, L::kAux);
            return;
          }
          case ParticleKind::kDe:
          case ParticleKind::kDi:
          case ParticleKind::kDe3:
            if (TopmostHeadless() >= 0) pick(TopmostHeadless(), L::kMark);
            return;
          case ParticleKind::kSuo:
            return;
          case ParticleKind::kOther:
            if (!stack_.empty()) pick(stack_.back(), L::kDep);
            return;
        }
        return;
      case WordClass::kModal: {
        int pred = NearestOfClass(WordClass::kVerb, WordClass::kAdjective);
        if (pred < 0) pred = TopmostHeadless();
        if (pred >= 0) pick(pred, L::kAux);
        return;
      }
      case WordClass::kLocalizer:
        if (!stack_.empty()) {
          WordClass below = Cls(stack_.back());
          if (IsNominal(below) || below == WordClass::kTime) return pick(stack_.back(), L::kCase);
        }
        return NominalHead(i, head, label);
      case WordClass::kNoun:
      case WordClass::kPronoun:
      case WordClass::kPlace:
      case WordClass::kNumeral:
      case WordClass::kClassifier:
      case WordClass::kTime:
        return NominalHead(i, head, label);
      case WordClass::kVerb: {
        if (info_[i].subordinate) return;
        int verb = NearestOfClass(WordClass::kVerb, WordClass::kVerb);
        if (verb >= 0) pick(verb, state_[verb].has_obj ? L::kDep : L::kObj);
        return;
      }
      case WordClass::kAdjective: {
        if (AfterDe3() >= 0) return pick(AfterDe3(), L::kAdvmod);
        if (info_[i].predicate) return;
        int verb = NearestOfClass(WordClass::kVerb, WordClass::kVerb);
        if (verb >= 0) pick(verb, L::kDep);
        return;
      }
      case WordClass::kAdverb: {
        if (AfterDe3() >= 0) return pick(AfterDe3(), L::kAdvmod);
        if (!ClauseEndsAfter(i)) return;
        int pred = NearestOfClass(WordClass::kVerb, WordClass::kAdjective);
        if (pred >= 0) pick(pred, L::kAdvmod);
        return;
      }
      case WordClass::kOther:
        // A suffix such as 们 belongs to the word before it.
        if (TagStartsWith(words_[i].pos, "k") && !stack_.empty()) pick(stack_.back(), L::kDep);
        return;
      default:
        return;
    }
  }

  void NominalHead(size_t i, int* head, Label* label) {
    const WordState& self = state_[i];
    bool phrase = self.preposition >= 0 || Cls(i) == WordClass::kTime;
    // A prepositional phrase or time word before a later verb belongs to that verb.
    if (phrase && info_[i].verb_later) return;
    int verb = NearestOfClass(WordClass::kVerb, WordClass::kVerb);
    if (verb < 0) return;
    *head = verb;
    if (self.preposition >= 0) {
      *label = IsBaPreposition(words_[self.preposition]) ? L::kObj : L::kDep;
    } else {
      *label = Cls(i) == WordClass::kTime ? L::kDep : L::kObj;
    }
  }

  // The label of a word left headless once it hangs from the root.
  Label RootLabel(size_t i) const {
    WordClass cls = Cls(i);
    const WordState& s = state_[i];
    if (cls == WordClass::kPunctuation) return L::kPunct;
    if (cls == WordClass::kConjunction) return L::kCc;
    if (cls == WordClass::kAdverb || s.marked_di) return L::kAdvmod;
    if (info_[i].clause != info_[root_].clause) {
      bool head_of_clause = info_[i].predicate || cls == WordClass::kVerb;
      return head_of_clause ? L::kConj : L::kDep;
    }
    if (cls == WordClass::kTime) return L::kDep;
    if (s.preposition >= 0) return IsBaPreposition(words_[s.preposition]) ? L::kObj : L::kDep;
    if (s.has_localizer) return L::kDep;
    if (cls == WordClass::kModal) return L::kAux;
    if (IsNominal(cls) || s.marked_de) {
      return static_cast<int>(i) < root_ ? L::kNsubj : L::kObj;
    }
    return L::kDep;
  }

  const std::vector<TaggedWord>& words_;
  const size_t n_;
  std::vector<WordInfo> info_;
  std::vector<WordState> state_;
  int root_ = -1;
  std::vector<int> stack_;     // words that may still take right dependents
  std::vector<int> headless_;  // the stack's headless words, bottom to top
};

}  // namespace

std::vector<Dependency> ParseDependencies(const std::vector<TaggedWord>& sentence) {
  if (sentence.empty()) return {};
  return Parser(sentence).Run();
}

}  // namespace quorl
