// A checker of CoNLL-U documents for the rules UD's validator applies to
// the basic trees quorl writes: ten columns, word ids from 1 in order,
// exactly one root and no cycle, heads in range, a unique sent_id and a
// # text that the forms spell.
#ifndef QUORL_TESTS_CLI_CONLLU_CHECK_H_
#define QUORL_TESTS_CLI_CONLLU_CHECK_H_

#include <string>
#include <string_view>

namespace quorl::testing {

struct ConlluSummary {
  int sentences = 0;
  int words = 0;
  int paragraphs = 0;  // # newpar comments
  int documents = 0;   // # newdoc comments
};

// "" when the document keeps every rule, else its first fault as
// "line N: what is wrong" (N from 1). *summary (may be null) counts what was read.
std::string CheckConllu(std::string_view document, ConlluSummary* summary = nullptr);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_CLI_CONLLU_CHECK_H_
