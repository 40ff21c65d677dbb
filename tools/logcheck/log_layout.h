// The driver's own literals for its ten tests: the header, the method
// titles and the item of each. They are all the checker knows of the log.
#ifndef QUORL_TOOLS_LOGCHECK_LOG_LAYOUT_H_
#define QUORL_TOOLS_LOGCHECK_LOG_LAYOUT_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "tools/logcheck/item_forms.h"

namespace logcheck {

// Every test begins with the rule and "\ntest <name>\n".
inline constexpr std::string_view kHeaderStart = "\n\n------------\ntest ";

enum class TestKind {
  kSplitSentence,  // paragraphs, then two lists of sentences, one per line
  kToken,          // three methods; the first in lines of 15 words
  kRoles,          // three methods, one line per word with arguments
  kVector,         // two methods, one line per vector of a sentence
};

// What a vector test prints for each sentence.
enum class VectorKind {
  kWordsTags,  // a line of words, then a line of tags
  kTags,       // a line of named-entity tags
  kSenses,     // a line of sense tags, then a line of explanations
  kParses,     // a line of "head,relation | "
};

struct TestLayout {
  std::string_view name;                     // as in the header
  TestKind kind;
  std::array<std::string_view, 3> titles;    // in log order; unused ones empty
  std::array<std::string_view, 3> methods;   // the names reports use
  ItemSyntax item;                           // token and role tests
  int token_test;                            // vector tests: index of the matching token test
  VectorKind vector;                         // vector tests
};

inline constexpr ItemSyntax kNoItem = {"", 0, ItemForm::kAny};

inline constexpr std::array<TestLayout, 10> kTests = {{
    {"SplitSentence",
     TestKind::kSplitSentence,
     {"\n\nbefore split sentence, para info", "\n\nsent info, first method",
      "\n\nsent info, second method"},
     {"paragraphs", "first method", "second method"},
     kNoItem,
     -1,
     VectorKind::kTags},
    {"OSKEN",
     TestKind::kToken,
     {"\n\nword and POS info, first method\n", "\n\nword and POS info, second method\n",
      "\n\nword and POS info, third method\n"},
     {"first method", "second method", "third method"},
     {" ", 0, ItemForm::kWordTag},
     -1,
     VectorKind::kWordsTags},
    {"NER",
     TestKind::kToken,
     {"\n\nNE info, first method\n", "\n\nNE info, second method\n",
      "\n\nNE info, third method\n"},
     {"first method", "second method", "third method"},
     {" ", 0, ItemForm::kAny},
     -1,
     VectorKind::kTags},
    {"WSD",
     TestKind::kToken,
     {"\n\nWSD info, first method\n", "\n\nWSD info, second method\n",
      "\n\nWSD info, third method\n"},
     {"first method", "second method", "third method"},
     {"> ", 1, ItemForm::kSense},
     -1,
     VectorKind::kSenses},
    {"Parser",
     TestKind::kToken,
     {"\n\nParser info, first method\n", "\n\nParser info, second method\n",
      "\n\nParser info, third method\n"},
     {"first method", "second method", "third method"},
     {"> ", 1, ItemForm::kParse},
     -1,
     VectorKind::kParses},
    {"SRL",
     TestKind::kRoles,
     {"\n\nSRL info, first method\n", "\n\nSRL info, second method\n",
      "\n\nSRL info, third method\n"},
     {"first method", "second method", "third method"},
     {" ^ ", 0, ItemForm::kRoleGroup},
     -1,
     VectorKind::kTags},
    {"OSKEN vec",
     TestKind::kVector,
     {"\nfirst method\n", "\nsecond method\n", ""},
     {"first method", "second method", ""},
     kNoItem,
     1,
     VectorKind::kWordsTags},
    {"NER vec",
     TestKind::kVector,
     {"\nfirst method\n", "\nsecond method\n", ""},
     {"first method", "second method", ""},
     kNoItem,
     2,
     VectorKind::kTags},
    {"WSD vec",
     TestKind::kVector,
     {"\nfirst method\n", "\nsecond method\n", ""},
     {"first method", "second method", ""},
     kNoItem,
     3,
     VectorKind::kSenses},
    {"Parser vec",
     TestKind::kVector,
     {"\nfirst method\n", "\nsecond method\n", ""},
     {"first method", "second method", ""},
     kNoItem,
     4,
     VectorKind::kParses},
}};

// How many methods (titles) a test of this kind has.
inline constexpr size_t MethodCount(TestKind kind) { return kind == TestKind::kVector ? 2 : 3; }

// The paragraph label of the sentence-splitting test: "\npara <p>:".
inline constexpr std::string_view kParagraphLabel = "\npara ";

}  // namespace logcheck

#endif  // QUORL_TOOLS_LOGCHECK_LOG_LAYOUT_H_
