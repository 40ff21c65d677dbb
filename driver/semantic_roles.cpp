#include <cstddef>
#include <vector>

#include "analysis/quorl_dll.h"
#include "analysis/sentence_vectors.h"
#include "driver/call_failures.h"
#include "driver/driver_tests.h"
#include "driver/globals.h"
#include "driver/log_conventions.h"

namespace {

// One line per word that has arguments, each argument as its type, its span
// and " ^ ". Fresh vectors per word: nothing carries over to the next one.
template <typename... Index>
void WriteArguments(Index... at) {
  KAVRO::TextVector types;
  std::vector<KAVRO::ArgSpan> spans;
  KAVRO::GetPredArgToWord(types, spans, at...);
  if (types.empty()) return;
  EndLine();
  // The adapter keeps both vectors the same size, so spans[j] is always there.
  for (std::size_t j = 0; j < types.size(); ++j) {
    // The library should fill every type; a null one writes nothing, keeping
    // the separators, because a null const char* must not reach the stream.
    WriteText(types[j]);
    g_log << " " << spans[j].first << " " << spans[j].second << " ^ ";
  }
}

}  // namespace

int TestSRL() {
  WriteTestHeader("\ntest SRL\n");
  Checked("CreateDOMFromTxt", "test.txt", KAVRO::CreateDOMFromTxt("test.txt"));
  Checked("SplitSentence", nullptr, KAVRO::SplitSentence());
  Checked("SRL", nullptr, KAVRO::SRL());
  Checked("SaveDOM", "test_srl.xml", KAVRO::SaveDOM("test_srl.xml"));

  g_log << "\n\nSRL info, first method\n";
  const int words = KAVRO::CountWordInDocument();
  for (int w = 0; w < words; ++w) WriteArguments(w);

  Checked("CreateDOMFromXml", "test_srl.xml", KAVRO::CreateDOMFromXml("test_srl.xml"));
  g_log << "\n\nSRL info, second method\n";
  const int sentences = KAVRO::CountSentenceInDocument();
  for (int s = 0; s < sentences; ++s) {
    const int in_sentence = KAVRO::CountWordInSentence(s);
    for (int w = 0; w < in_sentence; ++w) WriteArguments(s, w);
  }

  Checked("CreateDOMFromString", nullptr, KAVRO::CreateDOMFromString(g_text.c_str()));
  Checked("SplitSentence", nullptr, KAVRO::SplitSentence());
  Checked("SRL", nullptr, KAVRO::SRL());
  g_log << "\n\nSRL info, third method\n";
  const int paragraphs = KAVRO::CountParagraphInDocument();
  for (int p = 0; p < paragraphs; ++p) {
    const int in_paragraph = KAVRO::CountSentenceInParagraph(p);
    for (int s = 0; s < in_paragraph; ++s) {
      const int in_sentence = KAVRO::CountWordInSentence(p, s);
      for (int w = 0; w < in_sentence; ++w) WriteArguments(p, s, w);
    }
  }
  Checked("SaveDOM", "test_srl_string.xml", KAVRO::SaveDOM("test_srl_string.xml"));
  return 0;
}
