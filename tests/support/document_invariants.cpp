/*
 * Reads the library's current document through the exported interface and reports broken rules as
 * lines of text. The entity, tree, role and coverage checks share EverySentence, which runs over
 * the document-wide sentence indices and hands each lambda the sentence's word count. The lambdas
 * gather plain values and leave the verdict to CheckEntityTags, CheckTree and CheckRoles, except
 * for coverage, which compares the texts itself. Paragraphs are handled apart, because their
 * sentences are found through one running index.
 */
#include "tests/support/document_invariants.h"

#include <vector>

#include "analysis/quorl_dll.h"
#include "tests/support/blanks.h"
#include "tests/support/problems.h"
#include "tests/support/test_documents.h"

namespace quorl::testing {
namespace {

// Runs check(s, words, problems) on every sentence, its lines led by the sentence.
template <typename Check>
std::string EverySentence(Check check) {
  Problems problems;
  const int sentences = KAVRO::CountSentenceInDocument();
  for (int s = 0; s < sentences; ++s) {
    problems.At("sentence " + std::to_string(s) + ": ");
    check(s, KAVRO::CountWordInSentence(s), problems);
  }
  return problems.str();
}

}  // namespace

std::string ParagraphProblems() {
  Problems problems;
  // Runs on across paragraphs, since GetSentence takes a document-wide index here: after a first
  // paragraph of 2 sentences, the second starts at s = 2.
  int s = 0;
  for (int p = 0; p < KAVRO::CountParagraphInDocument(); ++p) {
    const int sentences = KAVRO::CountSentenceInParagraph(p);
    if (sentences == 0) continue;
    std::string joined;
    for (int j = 0; j < sentences; ++j, ++s) {
      if (const char* sentence = KAVRO::GetSentence(s)) joined += sentence;
    }
    const char* paragraph = KAVRO::GetParagraph(p);
    if (paragraph == nullptr || joined != paragraph) {
      problems.Add("paragraph ", p, ": its sentences join to ", Quoted(joined.c_str()), ", not ",
                   Quoted(paragraph));
    }
  }
  return problems.str();
}

std::string EntityProblems() {
  return EverySentence([](int s, int words, Problems& problems) {
    std::vector<const char*> tags;
    for (int i = 0; i < words; ++i) tags.push_back(KAVRO::GetNE(s, i));
    CheckEntityTags(words, tags, problems);
  });
}

std::string TreeProblems(const TreeRules& rules) {
  return EverySentence([&rules](int s, int words, Problems& problems) {
    std::vector<ArcText> arcs;
    for (int i = 0; i < words; ++i) {
      KAVRO::ParsePair parse{};
      if (KAVRO::GetParse(parse, s, i) != 0) {
        problems.Add("word ", i, ": no parse");
        // One missing parse ends this sentence's check, as the later arcs would no longer line up
        // with their word indices.
        return;
      }
      arcs.push_back({parse.first, parse.second});
    }
    CheckTree(words, arcs, rules, problems);
  });
}

std::string RoleProblems() {
  return EverySentence([](int s, int words, Problems& problems) {
    std::vector<std::string_view> tags;
    std::vector<std::vector<ArgumentText>> arguments(words);
    for (int i = 0; i < words; ++i) {
      const char* tag = KAVRO::GetPOS(s, i);
      // A string_view cannot be built from a null pointer, and an empty tag still keeps tags in
      // step with the word indices.
      tags.push_back(tag == nullptr ? "" : tag);
      const int count = KAVRO::CountPredArgToWord(s, i);
      if (count <= 0) continue;
      std::vector<const char*> types(count);
      std::vector<KAVRO::ArgSpan> spans(count);
      if (const int status = KAVRO::_GetPredArgToWord(types.data(), spans.data(), count, s, i)) {
        problems.Add("word ", i, ": _GetPredArgToWord gives status ", status);
        // The word's arguments stay empty, and CheckRoles still runs on the rest of the sentence.
        continue;
      }
      for (int j = 0; j < count; ++j) {
        arguments[i].push_back({types[j], spans[j].first, spans[j].second});
      }
    }
    CheckRoles(tags, arguments, problems);
  });
}

std::string CoverageProblems(Encoding encoding) {
  return EverySentence([encoding](int s, int words, Problems& problems) {
    std::string joined;
    for (int i = 0; i < words; ++i) {
      const char* word = KAVRO::GetWord(s, i);
      // A null word and an empty one are both reported; the null is then kept out of the join
      // below.
      if (word == nullptr || *word == '\0') problems.Add("word ", i, ": ", Quoted(word));
      if (word != nullptr) joined += word;
    }
    const char* sentence = KAVRO::GetSentence(s);
    const std::string expected = WithoutBlanks(sentence == nullptr ? "" : sentence, encoding);
    if (joined != expected) {
      problems.Add("the words join to ", Quoted(joined.c_str()), ", not ",
                   Quoted(expected.c_str()));
    }
  });
}

}  // namespace quorl::testing
