/*
 * Logs the text's paragraphs before splitting, then its sentences from two builds of the document.
 * The first build is split, saved, cleared and loaded back from its XML file, and the second comes
 * from g_text, which must be filled beforehand. Failed calls are tallied by Checked and do not
 * stop the test.
 */
#include "analysis/quorl_dll.h"
#include "driver/call_failures.h"
#include "driver/driver_tests.h"
#include "driver/globals.h"
#include "driver/log_conventions.h"

// This test writes no end-of-line: its text reaches the file with the next
// test's first flush.
int TestSplitSentence() {
  WriteTestHeader("\ntest SplitSentence\n");

  Checked("CreateDOMFromTxt", "test.txt", KAVRO::CreateDOMFromTxt("test.txt"));
  g_log << "\n\nbefore split sentence, para info";
  const int paragraphs = KAVRO::CountParagraphInDocument();
  for (int p = 0; p < paragraphs; ++p) {
    // The label comes before the library is asked, and stands for a null text too.
    g_log << "\npara " << p << ":";
    if (const char* text = KAVRO::GetParagraph(p)) g_log << "\n" << text;
  }

  Checked("SplitSentence", nullptr, KAVRO::SplitSentence());
  Checked("SaveDOM", "test_splitsentence.xml", KAVRO::SaveDOM("test_splitsentence.xml"));
  // Clearing before the load keeps the split document in memory from standing in for the saved
  // file.
  Checked("ClearDOM", nullptr, KAVRO::ClearDOM());
  Checked("CreateDOMFromXml", "test_splitsentence.xml",
          KAVRO::CreateDOMFromXml("test_splitsentence.xml"));
  g_log << "\n\nsent info, first method";
  const int sentences = KAVRO::CountSentenceInDocument();
  for (int s = 0; s < sentences; ++s) {
    // A null sentence leaves no line at all, unlike a null paragraph, whose label stays.
    if (const char* text = KAVRO::GetSentence(s)) g_log << "\n" << text;
  }

  Checked("CreateDOMFromString", nullptr, KAVRO::CreateDOMFromString(g_text.c_str()));
  Checked("SplitSentence", nullptr, KAVRO::SplitSentence());
  g_log << "\n\nsent info, second method";
  // Counted afresh, since the document has been rebuilt since the first count.
  const int paragraphs_again = KAVRO::CountParagraphInDocument();
  for (int p = 0; p < paragraphs_again; ++p) {
    const int in_paragraph = KAVRO::CountSentenceInParagraph(p);
    for (int s = 0; s < in_paragraph; ++s) {
      if (const char* text = KAVRO::GetSentence(p, s)) g_log << "\n" << text;
    }
  }
  Checked("SaveDOM", "test_splitsentence_string.xml",
          KAVRO::SaveDOM("test_splitsentence_string.xml"));
  return 0;
}
