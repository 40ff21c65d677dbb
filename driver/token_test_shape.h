// The one shape of the four word-level tests: build from the text file,
// from the XML file just saved and from g_text, writing every word's item
// by document-wide index, by (s, w) and by (p, s, w).
#ifndef QUORL_DRIVER_TOKEN_TEST_SHAPE_H_
#define QUORL_DRIVER_TOKEN_TEST_SHAPE_H_

#include "analysis/quorl_dll.h"
#include "driver/call_failures.h"
#include "driver/globals.h"
#include "driver/log_conventions.h"

// What differs between the four tests, apart from the item.
struct TokenTestLiterals {
  const char* header;
  int (*pass)();
  const char* pass_name;  // as a failed call is named
  const char* first_title;
  const char* second_title;
  const char* third_title;
  const char* first_file;   // saved after the first build, read back as the second
  const char* second_file;  // saved after the third build
  int (*build_from_text)();  // builds the third document from g_text
};

// The first method's lines hold 15 words each, counted by index whether or
// not a word writes an item.
inline constexpr int kWordsPerLine = 15;

// write_item(at...) fetches one word's result at index form (w), (s, w) or
// (p, s, w) and writes its item when the test's rule allows it.
template <typename WriteItem>
int RunTokenTest(const TokenTestLiterals& test, WriteItem write_item) {
  WriteTestHeader(test.header);
  Checked("CreateDOMFromTxt", "test.txt", KAVRO::CreateDOMFromTxt("test.txt"));
  Checked("SplitSentence", nullptr, KAVRO::SplitSentence());
  Checked(test.pass_name, nullptr, test.pass());
  Checked("SaveDOM", test.first_file, KAVRO::SaveDOM(test.first_file));

  g_log << test.first_title;
  const int words = KAVRO::CountWordInDocument();
  for (int w = 0; w < words; ++w) {
    write_item(w);
    if ((w + 1) % kWordsPerLine == 0) EndLine();
  }

  Checked("CreateDOMFromXml", test.first_file, KAVRO::CreateDOMFromXml(test.first_file));
  g_log << test.second_title;
  const int sentences = KAVRO::CountSentenceInDocument();
  for (int s = 0; s < sentences; ++s) {
    const int in_sentence = KAVRO::CountWordInSentence(s);
    for (int w = 0; w < in_sentence; ++w) write_item(s, w);
    EndLine();
  }

  Checked("CreateDOMFromString", nullptr, test.build_from_text());
  Checked("SplitSentence", nullptr, KAVRO::SplitSentence());
  Checked(test.pass_name, nullptr, test.pass());
  g_log << test.third_title;
  const int paragraphs = KAVRO::CountParagraphInDocument();
  for (int p = 0; p < paragraphs; ++p) {
    const int in_paragraph = KAVRO::CountSentenceInParagraph(p);
    for (int s = 0; s < in_paragraph; ++s) {
      const int in_sentence = KAVRO::CountWordInSentence(p, s);
      for (int w = 0; w < in_sentence; ++w) write_item(p, s, w);
      EndLine();
    }
  }
  Checked("SaveDOM", test.second_file, KAVRO::SaveDOM(test.second_file));
  return 0;
}

#endif  // QUORL_DRIVER_TOKEN_TEST_SHAPE_H_
