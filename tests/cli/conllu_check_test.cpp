// The CoNLL-U checker: a good document passes, and each rule, broken once
// in an otherwise good document, is caught on its line.
#include "tests/cli/conllu_check.h"

#include <gtest/gtest.h>

#include <string>

namespace quorl::testing {
namespace {

constexpr char kGood[] =
    "# newdoc\n"
    "# newpar\n"
    "# sent_id = 1\n"
    "# text = 我爱北京。\n"
    "1\t我\t_\tPRON\tr\t_\t2\tnsubj\t_\tSpaceAfter=No\n"
    "2\t爱\t_\tVERB\tv\t_\t0\troot\t_\tSpaceAfter=No\n"
    "3\t北京\t_\tPROPN\tns\t_\t2\tobj\t_\tEntity=S-LOC|SpaceAfter=No\n"
    "4\t。\t_\tPUNCT\tx\t_\t2\tpunct\t_\t_\n"
    "\n"
    "# sent_id = 2\n"
    "# text = 好 吗\n"
    "1\t好\t_\tADJ\ta\t_\t_\t_\t_\t_\n"
    "2\t吗\t_\tPART\ty\t_\t_\t_\t_\t_\n"
    "\n";

// The words are 4 + 2 = 6; comments and blank lines add nothing to that count.
TEST(ConlluCheckTest, AcceptsAGoodDocumentAndCountsIt) {
  ConlluSummary summary;
  EXPECT_EQ(CheckConllu(kGood, &summary), "");
  EXPECT_EQ(summary.sentences, 2);
  EXPECT_EQ(summary.words, 6);
  EXPECT_EQ(summary.paragraphs, 1);
  EXPECT_EQ(summary.documents, 1);
}

// Each row breaks one rule by replacing `from` (which occurs once) with `to`.
TEST(ConlluCheckTest, CatchesEachBrokenRule) {
  // `fault` is looked for inside the checker's answer, so it may leave out the end of a longer
  // message.
  struct Row {
    const char* name;
    const char* from;
    const char* to;
    const char* fault;
  };
  const Row rows[] = {
      // Lines and columns
      {"nine columns", "\t_\tSpaceAfter=No\n2", "\tSpaceAfter=No\n2", "line 5: 9 columns instead of 10"},
      {"eleven columns", "4\t。\t_\tPUNCT\tx\t_\t2\tpunct\t_\t_\n", "4\t。\t_\tPUNCT\tx\t_\t2\tpunct\t_\t_\t_\n",
       "line 8: 11 columns instead of 10"},
      {"empty column", "\tPRON\tr\t", "\tPRON\t\t", "line 5: an empty column"},
      {"no blank line at the end", "吗\t_\tPART\ty\t_\t_\t_\t_\t_\n\n", "吗\t_\tPART\ty\t_\t_\t_\t_\t_\n",
       "line 13: the last sentence has no blank line after it"},
      {"last line unended", "吗\t_\tPART\ty\t_\t_\t_\t_\t_\n\n", "吗\t_\tPART\ty\t_\t_\t_\t_\t_",
       "line 13: the last line has no line end"},
      {"two blank lines", "\t_\n\n#", "\t_\n\n\n#", "line 10: a blank line where no sentence ends"},
      {"comment among words", "2\t爱", "# note\n2\t爱", "line 6: a comment among a sentence's words"},
      {"not UTF-8", "北京\t", "\xB1\xB1\xBE\xA9\t", "the document is not UTF-8"},
      // Ids
      {"ids from 0", "1\t我\t_\tPRON\tr\t_\t2", "0\t我\t_\tPRON\tr\t_\t2", "line 5: the id 0 should be 1"},
      {"id skipped", "3\t北京", "4\t北京", "line 7: the id 4 should be 3"},
      {"id not a number", "2\t爱", "2.1\t爱", "line 6: the id '2.1' is no word number"},
      // Heads and relations
      {"no root", "\t0\troot\t", "\t1\tnsubj\t", "line 5: 0 roots instead of 1"},
      {"two roots", "\t2\tnsubj\t", "\t0\troot\t", "line 5: 2 roots instead of 1"},
      {"head past the last word", "\t2\tobj\t", "\t5\tobj\t", "line 7: the head 5 is past the last word"},
      {"cycle", "\t2\tnsubj\t_\tSpaceAfter=No\n2\t爱\t_\tVERB\tv\t_\t0\troot\t_\tSpaceAfter=No\n3\t北京\t_\tPROPN\tns\t_\t2",
       "\t3\tnsubj\t_\tSpaceAfter=No\n2\t爱\t_\tVERB\tv\t_\t0\troot\t_\tSpaceAfter=No\n3\t北京\t_\tPROPN\tns\t_\t1",
       "line 5: the word is on a cycle"},
      {"root label on a dependent", "\t2\tobj\t", "\t2\troot\t", "line 7: the relation root goes with head 0"},
      {"head not a number", "\t2\tobj\t", "\tx\tobj\t", "line 7: the head 'x' is no number"},
      {"head without relation", "\t2\tobj\t", "\t2\t_\t", "line 7: a head without a relation"},
      {"some words unparsed", "\t2\tobj\t", "\t_\t_\t", "line 5: some words have a head and some not"},
      // Word columns
      {"unknown UPOS", "\tPROPN\t", "\tNAME\t", "line 7: 'NAME' is no UPOS tag"},
      {"blank in a form", "3\t北京", "3\t北 京", "line 7: a blank in the form"},
      {"MISC item without value", "Entity=S-LOC|", "Entity|", "line 7: the MISC item 'Entity' is no Name=Value"},
      // Comments and # text
      {"no sent_id", "# sent_id = 2\n", "", "line 11: the sentence has no sent_id"},
      {"sent_id twice", "# sent_id = 2\n", "# sent_id = 1\n", "line 12: the sent_id 1 is not unique"},
      {"no text", "# text = 好 吗\n", "", "line 11: the sentence has no # text"},
      {"text not the forms", "# text = 我爱北京。", "# text = 我爱上海。", "line 7: the form '北京' is not what # text has next"},
      {"text longer than the forms", "# text = 好 吗", "# text = 好 吗 呢", "line 13: # text goes on past the last form"},
      {"SpaceAfter=No before a blank", "# text = 我爱北京。", "# text = 我 爱北京。",
       "line 5: SpaceAfter=No before a blank"},
      {"blank missing after a word", "# text = 好 吗", "# text = 好吗",
       "line 12: no blank in # text after a word without SpaceAfter=No"},
  };
  // An ASSERT that fails in this loop ends the whole test, so the rows after it are not tried.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh copy for each row, so that one row's fault is not carried into the next.
    std::string document = kGood;
    const size_t at = document.find(row.from);
    ASSERT_NE(at, std::string::npos);
    // Searching from at + 1 also finds a second match that overlaps the first. With two matches
    // only the first would be replaced, and the row might break another place than it names.
    ASSERT_EQ(document.find(row.from, at + 1), std::string::npos) << "'from' occurs twice";
    document.replace(at, std::string(row.from).size(), row.to);
    const std::string fault = CheckConllu(document);
    // A document that passes gives "", which holds no fault text, so a rule the checker misses
    // fails here.
    EXPECT_NE(fault.find(row.fault), std::string::npos) << "fault: " << fault << "\ndocument:\n" << document;
  }
}

}  // namespace
}  // namespace quorl::testing
