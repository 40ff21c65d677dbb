#include <algorithm>
#include <vector>

#include "analysis/quorl_dll.h"
#include "analysis/sentence_vectors.h"
#include "driver/call_failures.h"
#include "driver/driver_tests.h"
#include "driver/globals.h"
#include "driver/log_conventions.h"
#include "driver/print_parse.h"

namespace {

// Loads a saved document and has write_sentence(at...) print each sentence,
// first by (s), then by (p, s). No pass runs on the loaded document.
template <typename WriteSentence>
int RunVectorTest(const char* header, const char* file, WriteSentence write_sentence) {
  WriteTestHeader(header);
  // A file that does not load ends the test early, and counts as a failed call.
  if (Checked("CreateDOMFromXml", file, KAVRO::CreateDOMFromXml(file)) != 0) return -1;

  g_log << "\nfirst method\n";
  const int sentences = KAVRO::CountSentenceInDocument();
  for (int s = 0; s < sentences; ++s) write_sentence(s);

  g_log << "\nsecond method\n";
  const int paragraphs = KAVRO::CountParagraphInDocument();
  for (int p = 0; p < paragraphs; ++p) {
    const int in_paragraph = KAVRO::CountSentenceInParagraph(p);
    for (int s = 0; s < in_paragraph; ++s) write_sentence(p, s);
  }
  return 0;
}

// One line: every element and a blank after it. The library should fill
// every element; a null one writes nothing but its blank, since a null
// const char* must not reach the stream.
void WriteTexts(const KAVRO::TextVector& texts) {
  for (const char* text : texts) {
    WriteText(text);
    g_log << " ";
  }
  EndLine();
}

}  // namespace

int TestOskenVec() {
  return RunVectorTest("\ntest OSKEN vec\n", "test_osken.xml", [](auto... at) {
    KAVRO::TextVector words;
    KAVRO::TextVector tags;
    KAVRO::GetWordsFromSentence(words, at...);
    KAVRO::GetPOSsFromSentence(tags, at...);
    WriteTexts(words);
    WriteTexts(tags);
  });
}

int TestNERVec() {
  return RunVectorTest("\ntest NER vec\n", "test_ner.xml", [](auto... at) {
    KAVRO::TextVector tags;
    KAVRO::GetNEsFromSentence(tags, at...);
    WriteTexts(tags);
  });
}

int TestWSDVec() {
  return RunVectorTest("\ntest WSD vec\n", "test_wsd.xml", [](auto... at) {
    KAVRO::TextVector senses;
    KAVRO::TextVector explains;
    KAVRO::GetWSDsFromSentence(senses, at...);
    KAVRO::GetWSDExplainsFromSentence(explains, at...);
    WriteTexts(senses);
    WriteTexts(explains);
  });
}

int TestParserVec() {
  return RunVectorTest("\ntest Parser vec\n", "test_parser.xml", [](auto... at) {
    std::vector<KAVRO::ParsePair> parses;
    KAVRO::GetParsesFromSentence(parses, at...);
    std::for_each(parses.begin(), parses.end(), PrintParse());
    EndLine();
  });
}
