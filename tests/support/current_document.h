// Readable views of sentences of the library's current document, read
// through the exported interface, so that tests compare known answers as
// strings. Texts are shown as the library's bytes, in the document's own
// encoding. (The whole document's dump is interface_walk.h's.)
#ifndef QUORL_TESTS_SUPPORT_CURRENT_DOCUMENT_H_
#define QUORL_TESTS_SUPPORT_CURRENT_DOCUMENT_H_

#include <string>
#include <vector>

namespace quorl::testing {

// A library text, "-" for null.
std::string Show(const char* text);

// Views of one sentence (document-wide index s), items joined by spaces:
// "国家统计局/nt 在/p" (word/POS).
std::string TaggedWords(int s);
// "国家统计局/ORG 北京/LOC": each entity's words joined, with its type.
std::string Entities(int s);
// One item per word: "nsubj(发布, 国家统计局)", "root(ROOT, 发布)".
std::vector<std::string> Arcs(int s);
// "发布: A0[国家统计局] A1[数据]", predicates in word order joined by "; ".
std::string Roles(int s);

// Index of the first word of sentence s whose text is word; -1 if none.
int FindWord(int s, const std::string& word);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_CURRENT_DOCUMENT_H_
