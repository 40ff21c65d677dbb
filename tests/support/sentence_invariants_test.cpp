// The invariants the tests and fuzz targets hold every analysed sentence to:
// each rule, broken alone, is named, and a sound sentence passes.
#include "tests/support/sentence_invariants.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace quorl::testing {
namespace {

// Keeps the texts that the checks' plain values point into.
class Texts {
 public:
  // "null" reads as a null text.
  const char* Add(const std::string& text) {
    // A null pointer and an empty text are different inputs to the checks. An empty one comes from
    // a row's empty field, as in "=A0:0-0", whose tag is "".
    if (text == "null") return nullptr;
    // Short strings commonly keep their characters inside the string object, so the pointer holds
    // only while the element stays where it is and this object lives.
    return texts_.emplace_back(text).c_str();
  }
  // The space-separated items of a dump.
  std::vector<std::string> Items(const std::string& dump) {
    std::vector<std::string> items;
    std::istringstream in(dump);
    // Extraction skips whitespace, so an empty dump gives no items at all, not one empty item. The
    // row without words relies on this to check a sentence of length 0.
    for (std::string item; in >> item;) items.push_back(item);
    return items;
  }

 private:
  std::deque<std::string> texts_;  // a deque keeps its elements in place as it grows
};

// The expected text is the whole report, compared exactly, so a fault reported twice or an extra
// one fails the row just as a missing one does.
struct Row {
  const char* name;
  const char* input;
  const char* expected;
};

// Tags as "S-PER O B-LOC E-LOC", one per word.
TEST(SentenceInvariantsTest, EntityTags) {
  // Some rows also pin how the check goes on after a fault. In "O I-PER E-PER" only word 1 is
  // reported, so the stray I-PER counts as an open entity that E-PER may end. In "B-ORG S-LOC
  // E-ORG" the S-LOC drops the open ORG, which is why E-ORG is reported too.
  const Row rows[] = {
      {"sound tags", "S-PER O B-LOC I-LOC E-LOC O S-TIME", ""},
      {"no words", "", ""},
      {"an inside tag that continues nothing", "O I-PER E-PER",
       "word 1: I-PER continues no entity of its type\n"},
      {"an end of another type", "B-PER E-LOC", "word 1: E-LOC continues no entity of its type\n"},
      {"an entity broken off by O", "B-ORG O", "word 1: O while ORG is open\n"},
      {"an entity begun inside another", "B-ORG S-LOC E-ORG",
       "word 1: S-LOC while ORG is open\nword 2: E-ORG continues no entity of its type\n"},
      {"an entity left open", "O B-TIME I-TIME", "entity TIME never ends\n"},
      {"a type of no set", "S-DATE", "word 0: entity tag \"S-DATE\" is none of labels.h's\n"},
      {"a mark of no set", "X-PER", "word 0: entity tag \"X-PER\" is none of labels.h's\n"},
      {"a word without a tag", "O null", "word 1: no entity tag\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Declared before the tags and inside the loop, so the texts outlive the pointers of their own
    // row and nothing carries over to the next.
    Texts texts;
    std::vector<const char*> tags;
    for (const std::string& item : texts.Items(row.input)) tags.push_back(texts.Add(item));
    Problems problems;
    CheckEntityTags(static_cast<int>(tags.size()), tags, problems);
    EXPECT_EQ(problems.str(), row.expected);
  }
  // The rows take the word count from the tags themselves, so a count that disagrees needs a call
  // of its own. One line is expected, with no report for the word that lacks a tag.
  Problems problems;
  CheckEntityTags(2, {"O"}, problems);
  EXPECT_EQ(problems.str(), "1 entity tags for 2 words\n");
}

// A parse as "head:label" per word, checked under the rule parser's rules
// (its labels, projective) and, where the row says so, any label and no
// projectivity.
TEST(SentenceInvariantsTest, Trees) {
  struct TreeRow {
    const char* name;
    const char* input;
    bool rule_parser;
    const char* expected;
  };
  // Heads count from 0, so of 2 words only 0 and 1 are heads inside the sentence. In "2:dep
  // -1:root 1:obj 1:punct" word 0 hangs on word 2 and word 2 on word 1: the subtree of word 2 is
  // words 0 and 2, two words over a span of three, because the root lies between them. A word that
  // is its own head is reported as a bad head, not also as a cycle.
  const TreeRow rows[] = {
      {"a sound tree", "1:nsubj -1:root 1:obj 1:punct", true, ""},
      {"a single word", "-1:root", true, ""},
      {"two roots", "-1:root -1:root", true, "2 roots\n"},
      {"no root: a cycle", "1:dep 0:dep", true,
       "0 roots\nthe heads hold a cycle: 2 words never reach a root\n"},
      {"a cycle beside the root", "-1:root 2:dep 1:dep", true,
       "the heads hold a cycle: 2 words never reach a root\n"},
      {"a word its own head", "-1:root 1:dep", true, "word 1: head 1 of 2 words\n"},
      {"a head past the sentence", "-1:root 2:dep", true, "word 1: head 2 of 2 words\n"},
      {"a head below -1", "-1:root -2:dep", true, "word 1: head -2 of 2 words\n"},
      {"the root label off the root", "1:root -1:root", true, "word 0: head 1 labelled root\n"},
      {"a root without the root label", "-1:nsubj", true, "word 0: head -1 labelled nsubj\n"},
      {"an arc that crosses", "2:dep -1:root 1:obj 1:punct", true,
       "word 2: its subtree over words 0-2 holds only 2: an arc crosses it\n"},
      {"crossing allowed", "2:dep -1:root 1:obj 1:punct", false, ""},
      {"a label the rule parser never gives", "-1:root 0:acl:relcl", true,
       "word 1: label acl:relcl is not one this parse may use\n"},
      {"any label of the set", "-1:root 0:acl:relcl", false, ""},
      {"a label of no set", "-1:root 0:HED", false,
       "word 1: label \"HED\" is none of labels.h's\n"},
      {"no label", "-1:root 0:null", false, "word 1: no label\n"},
  };
  for (const TreeRow& row : rows) {
    SCOPED_TRACE(row.name);
    Texts texts;
    std::vector<ArcText> arcs;
    for (const std::string& item : texts.Items(row.input)) {
      // The first colon splits the item, since a label may hold one itself: "0:acl:relcl" is head
      // 0 with the label "acl:relcl".
      const size_t colon = item.find(':');
      arcs.push_back({std::stoi(item.substr(0, colon)), texts.Add(item.substr(colon + 1))});
    }
    Problems problems;
    // The empty label list admits every label of the set but nothing beyond it, so "HED" still
    // fails under the looser rules.
    CheckTree(static_cast<int>(arcs.size()), arcs,
              row.rule_parser ? RuleParserRules() : TreeRules{{}, false}, problems);
    EXPECT_EQ(problems.str(), row.expected);
  }
}

// Words as "tag" or "tag=type:first-last,type:first-last" (the word's
// arguments).
TEST(SentenceInvariantsTest, Roles) {
  // Spans are inclusive, so 1-2 and 2-3 overlap in word 2, and 1-2 is already past the end of a
  // sentence of 2 words.
  const Row rows[] = {
      {"sound arguments", "r v=A0:0-0,A1:2-3 n n", ""},
      {"a capitalised verb tag", "r Vg=A0:0-0", ""},
      {"arguments on a noun", "r n=A0:0-0", "word 1: 1 arguments on a word tagged \"n\"\n"},
      {"arguments on an untagged word", "r =A0:0-0", "word 1: 1 arguments on a word tagged \"\"\n"},
      {"a span that holds its predicate", "r v=A0:0-1",
       "word 1 argument 0 \"A0\"[0,1] of 2 words: holds its predicate\n"},
      {"a span past the sentence", "v=A1:1-2 n",
       "word 0 argument 0 \"A1\"[1,2] of 2 words: not a span of the sentence\n"},
      {"a reversed span", "v=A1:2-1 n n",
       "word 0 argument 0 \"A1\"[2,1] of 3 words: not a span of the sentence\n"},
      {"overlapping spans", "v=A0:1-2,A1:2-3 n n n",
       "word 0 argument 1 \"A1\"[2,3] of 4 words: overlaps or precedes the one before\n"},
      {"spans out of order", "v=A1:2-2,A0:1-1 n n",
       "word 0 argument 1 \"A0\"[1,1] of 3 words: overlaps or precedes the one before\n"},
      {"a type of no set", "v=ARG0:1-1 n",
       "word 0 argument 0 \"ARG0\"[1,1] of 2 words: no known type\n"},
      {"no type", "v=null:1-1 n", "word 0 argument 0 null[1,1] of 2 words: no known type\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Texts texts;
    std::vector<std::string_view> tags;
    std::vector<std::vector<ArgumentText>> arguments;
    for (const std::string& item : texts.Items(row.input)) {
      const size_t equals = item.find('=');
      // Without an '=' the position is npos and substr gives the whole item. A tag must not be
      // written "null" here, because a string_view cannot be made from a null pointer.
      tags.push_back(texts.Add(item.substr(0, equals)));
      // Added before the early continue, so that a word without arguments still has its empty list
      // and both vectors keep one entry per word.
      arguments.emplace_back();
      if (equals == std::string::npos) continue;
      std::istringstream list(item.substr(equals + 1));
      for (std::string argument; std::getline(list, argument, ',');) {
        const size_t colon = argument.rfind(':');
        // The search starts at the last colon, so a hyphen in the type would not be taken for the
        // span's. In "A1:2-3" the colon is at 2 and the dash at 4, which gives first 2 and last 3.
        const size_t dash = argument.find('-', colon);
        arguments.back().push_back({texts.Add(argument.substr(0, colon)),
                                    std::stoi(argument.substr(colon + 1, dash - colon - 1)),
                                    std::stoi(argument.substr(dash + 1))});
      }
    }
    Problems problems;
    CheckRoles(tags, arguments, problems);
    EXPECT_EQ(problems.str(), row.expected);
  }
}

// Past a dozen faults only the count goes on.
TEST(SentenceInvariantsTest, ProblemsShowTheFirstDozen) {
  Problems problems;
  // The prefix is expected on each fault shown but not on the closing count, which covers all 20
  // and not just the 8 left out.
  problems.At("sentence 4: ");
  for (int i = 0; i < 20; ++i) problems.Add("fault ", i);
  std::string expected;
  for (int i = 0; i < 12; ++i) expected += "sentence 4: fault " + std::to_string(i) + "\n";
  EXPECT_EQ(problems.str(), expected + "... 20 faults in all\n");
}

}  // namespace
}  // namespace quorl::testing
