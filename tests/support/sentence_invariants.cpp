/*
 * Checks entity tags, dependency trees and role arguments against the rules a sentence's analysis
 * must keep, adding a line to a Problems for each breach. The three Check functions work on plain
 * texts and numbers; the three functions returning strings convert the engine's own types to that
 * form and call them. Each check first compares lengths and stops on a mismatch, because the later
 * steps index by word.
 */
#include "tests/support/sentence_invariants.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "engine/algorithms/dependency_parser.h"
#include "tests/support/test_documents.h"

namespace quorl::testing {
namespace {

bool IsVerbTag(std::string_view tag) { return !tag.empty() && (tag[0] == 'v' || tag[0] == 'V'); }

// An empty label list allows every label.
bool Allowed(DependencyLabel label, const TreeRules& rules) {
  return rules.labels.empty() ||
         std::find(rules.labels.begin(), rules.labels.end(), label) != rules.labels.end();
}

// Every word reached from a root, each after its head, breadth first; fewer
// than all words when the heads hold a cycle. Heads must be in range.
std::vector<int> TopDownOrder(const std::vector<ArcText>& arcs) {
  const int n = static_cast<int>(arcs.size());
  // Children grouped by head, the root's (-1) first.
  std::vector<int> first_child(n + 2, 0);
  // Counting at head + 2 leaves room for the root's -1 and for the sums below, after which the
  // children of h lie from first_child[h + 1] up to first_child[h + 2]. Heads 1, -1, 1 give the
  // counts 0 1 0 2 0, the sums 0 1 1 3 3 and the children 1, 0, 2.
  for (const ArcText& arc : arcs) ++first_child[arc.head + 2];
  for (int h = 0; h <= n; ++h) first_child[h + 1] += first_child[h];
  std::vector<int> children(n);
  // A moving copy of the group starts, since first_child is still needed to walk the groups.
  std::vector<int> fill(first_child.begin(), first_child.end() - 1);
  for (int i = 0; i < n; ++i) children[fill[arcs[i].head + 1]++] = i;
  std::vector<int> order(children.begin(), children.begin() + first_child[1]);
  order.reserve(n);
  // The order grows while it is read, so its size is taken afresh each time. A word has one head
  // and so is added at most once, which ends the loop even when the heads hold a cycle.
  for (size_t k = 0; k < order.size(); ++k) {
    const int word = order[k];
    for (int c = first_child[word + 1]; c < first_child[word + 2]; ++c) {
      order.push_back(children[c]);
    }
  }
  return order;
}

}  // namespace

TreeRules RuleParserRules() {
  return {{std::begin(kRuleParserLabels), std::end(kRuleParserLabels)}, true};
}

void CheckEntityTags(int words, const std::vector<const char*>& tags, Problems& problems) {
  if (static_cast<int>(tags.size()) != words) {
    problems.Add(tags.size(), " entity tags for ", words, " words");
    return;
  }
  // The type of the entity still open, if one is (a plain pair: g++ warns,
  // wrongly, of an optional enum read uninitialised).
  bool is_open = false;
  EntityType open = EntityType::kPerson;
  for (int i = 0; i < words; ++i) {
    if (tags[i] == nullptr) {
      problems.Add("word ", i, ": no entity tag");
      // Forgetting the open entity keeps a following begin tag from being reported too.
      is_open = false;
      continue;
    }
    const std::optional<EntityTagValue> tag = EntityTagNamed(tags[i]);
    if (!tag) {
      problems.Add("word ", i, ": entity tag ", Quoted(tags[i]), " is none of labels.h's");
      is_open = false;
      continue;
    }
    switch (tag->mark) {
      case EntityMark::kOutside:
      case EntityMark::kBegin:
      case EntityMark::kSingle:
        // These three marks may only come when no entity is open; of them, only a begin opens one.
        if (is_open) problems.Add("word ", i, ": ", tags[i], " while ", Spelling(open), " is open");
        is_open = tag->mark == EntityMark::kBegin;
        if (is_open) open = *tag->type;
        break;
      case EntityMark::kInside:
      case EntityMark::kEnd:
        if (!is_open || open != *tag->type) {
          problems.Add("word ", i, ": ", tags[i], " continues no entity of its type");
        }
        is_open = tag->mark == EntityMark::kInside;
        // The tag's own type is taken as open even after a mismatch, so that begin A, inside B,
        // end B gives one fault, not two.
        open = *tag->type;
        break;
    }
  }
  if (is_open) problems.Add("entity ", Spelling(open), " never ends");
}

// Labels and heads are checked word by word, then the number of roots, then cycles, then crossing
// arcs. Each of the last two steps relies on the one before having passed, hence the early
// returns.
void CheckTree(int words, const std::vector<ArcText>& arcs, const TreeRules& rules,
               Problems& problems) {
  if (static_cast<int>(arcs.size()) != words) {
    problems.Add(arcs.size(), " arcs for ", words, " words");
    return;
  }
  int roots = 0;
  bool heads_valid = true;
  for (int i = 0; i < words; ++i) {
    const ArcText& arc = arcs[i];
    const std::optional<DependencyLabel> label =
        arc.label == nullptr ? std::nullopt : DependencyLabelNamed(arc.label);
    if (arc.label == nullptr) {
      problems.Add("word ", i, ": no label");
    } else if (!label) {
      problems.Add("word ", i, ": label ", Quoted(arc.label), " is none of labels.h's");
    } else if (!Allowed(*label, rules)) {
      problems.Add("word ", i, ": label ", arc.label, " is not one this parse may use");
    }
    if (arc.head < -1 || arc.head >= words || arc.head == i) {
      problems.Add("word ", i, ": head ", arc.head, " of ", words, " words");
      heads_valid = false;
      // A bad head is not counted as a root, so a sentence whose only root is damaged also reports
      // "0 roots".
      continue;
    }
    roots += arc.head == -1;
    // The root label and head -1 must come together: either without the other is a fault.
    if (label && (arc.head == -1) != (*label == DependencyLabel::kRoot)) {
      problems.Add("word ", i, ": head ", arc.head, " labelled ", arc.label);
    }
  }
  // A sentence of no words needs no root.
  if (words > 0 && roots != 1) problems.Add(roots, " roots");
  // TopDownOrder uses heads as indices, so one out of range would reach outside its arrays.
  if (!heads_valid) return;
  const std::vector<int> order = TopDownOrder(arcs);
  // Heads -1, 2, 1 have one root, yet words 1 and 2 only point at each other: the order holds word
  // 0 alone and 2 words are reported.
  if (static_cast<int>(order.size()) != words) {
    problems.Add("the heads hold a cycle: ", words - static_cast<int>(order.size()),
                 " words never reach a root");
    return;
  }
  if (!rules.projective) return;
  // Projective exactly when every subtree spans as many words as it holds.
  std::vector<int> low(words), high(words), size(words, 1);
  for (int i = 0; i < words; ++i) low[i] = high[i] = i;
  // Going backwards through the order finishes each word's subtree before it is added to its
  // head's. With heads 2, 3, -1, 2, word 3 spans words 1 to 3 but holds only words 1 and 3, so the
  // arc from 3 to 1 is reported.
  for (int k = words; k-- > 0;) {
    const int word = order[k];
    const int head = arcs[word].head;
    // The root has no head to pass its span on to.
    if (head < 0) continue;
    low[head] = std::min(low[head], low[word]);
    high[head] = std::max(high[head], high[word]);
    size[head] += size[word];
  }
  for (int i = 0; i < words; ++i) {
    if (high[i] - low[i] + 1 != size[i]) {
      problems.Add("word ", i, ": its subtree over words ", low[i], "-", high[i], " holds only ",
                   size[i], ": an arc crosses it");
    }
  }
}

void CheckRoles(const std::vector<std::string_view>& tags,
                const std::vector<std::vector<ArgumentText>>& arguments, Problems& problems) {
  if (tags.size() != arguments.size()) {
    problems.Add(arguments.size(), " argument lists for ", tags.size(), " words");
    return;
  }
  const int words = static_cast<int>(tags.size());
  for (int p = 0; p < words; ++p) {
    if (arguments[p].empty()) continue;
    if (!IsVerbTag(tags[p])) {
      problems.Add("word ", p, ": ", arguments[p].size(), " arguments on a word tagged ",
                   Quoted(std::string(tags[p]).c_str()));
    }
    // The last word of the previous argument; -1 lets the first one start at word 0.
    int last = -1;
    for (size_t j = 0; j < arguments[p].size(); ++j) {
      const ArgumentText& argument = arguments[p][j];
      const auto broken = [&](const char* rule) {
        problems.Add("word ", p, " argument ", j, " ", Quoted(argument.type), "[", argument.first,
                     ",", argument.last, "] of ", words, " words: ", rule);
      };
      if (argument.type == nullptr || !RoleTypeNamed(argument.type)) broken("no known type");
      if (argument.first < 0 || argument.first > argument.last || argument.last >= words) {
        broken("not a span of the sentence");
      } else if (argument.first <= p && p <= argument.last) {
        broken("holds its predicate");
      }
      // Arguments must come in sentence order without sharing a word: after [0,1] a span may start
      // at 2 but not at 1. A negative start on the first argument breaks this rule as well as the
      // span rule.
      if (argument.first <= last) broken("overlaps or precedes the one before");
      last = argument.last;
    }
  }
}

std::string EntityProblems(const std::vector<TaggedWord>& sentence,
                           const std::vector<const char*>& tags) {
  Problems problems;
  CheckEntityTags(static_cast<int>(sentence.size()), tags, problems);
  return problems.str();
}

std::string TreeProblems(const std::vector<TaggedWord>& sentence,
                         const std::vector<Dependency>& parse, const TreeRules& rules) {
  std::vector<ArcText> arcs;
  arcs.reserve(parse.size());
  for (const Dependency& dependency : parse) {
    // A dependency with no label becomes a null text, which CheckTree reports as "no label".
    arcs.push_back({dependency.head, dependency.label ? Spelling(*dependency.label) : nullptr});
  }
  Problems problems;
  CheckTree(static_cast<int>(sentence.size()), arcs, rules, problems);
  return problems.str();
}

std::string RoleProblems(const std::vector<TaggedWord>& sentence,
                         const std::vector<std::vector<Argument>>& roles) {
  std::vector<std::string_view> tags;
  for (const TaggedWord& word : sentence) tags.push_back(word.pos);
  // Sized by roles, not by sentence, so that CheckRoles can see a difference in length.
  std::vector<std::vector<ArgumentText>> arguments(roles.size());
  for (size_t i = 0; i < roles.size(); ++i) {
    for (const Argument& argument : roles[i]) {
      arguments[i].push_back({Spelling(argument.type), argument.first, argument.last});
    }
  }
  Problems problems;
  CheckRoles(tags, arguments, problems);
  return problems.str();
}

}  // namespace quorl::testing
