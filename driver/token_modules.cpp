/*
 * Supplies the four word-level tests as a table of literals plus a lambda that writes one word's
 * item. RunTokenTest does the building, looping and saving, and calls the lambda with one, two or
 * three indices. The parameter pack forwards them unchanged, so each getter is exercised in all
 * its index forms.
 */
#include "analysis/quorl_dll.h"
#include "driver/dom_from_text.h"
#include "driver/driver_tests.h"
#include "driver/globals.h"
#include "driver/token_test_shape.h"

namespace {

int BuildFromGlobalText() { return KAVRO::CreateDOMFromString(g_text.c_str()); }
// Hands over the same text through the CreateDOMFromText helper; only TestParser builds its third
// document this way.
int BuildFromGlobalTextByReference() { return CreateDOMFromText(g_text); }

}  // namespace

int TestOsken() {
  static constexpr TokenTestLiterals kOsken = {
      "\ntest OSKEN\n",
      &KAVRO::OSKEN,
      "OSKEN",
      "\n\nword and POS info, first method\n",
      "\n\nword and POS info, second method\n",
      "\n\nword and POS info, third method\n",
      "test_osken.xml",
      "test_osken_string.xml",
      &BuildFromGlobalText,
  };
  return RunTokenTest(kOsken, [](auto... at) {
    // Both getters are asked before either result is looked at.
    const char* word = KAVRO::GetWord(at...);
    const char* tag = KAVRO::GetPOS(at...);
    // The word and its tag are written together or not at all, so a missing tag drops the word
    // too.
    if (word != nullptr && tag != nullptr) g_log << word << "/" << tag << " ";
  });
}

int TestNER() {
  static constexpr TokenTestLiterals kNer = {
      "\ntest NER\n",
      &KAVRO::NER,
      "NER",
      "\n\nNE info, first method\n",
      "\n\nNE info, second method\n",
      "\n\nNE info, third method\n",
      "test_ner.xml",
      "test_ner_string.xml",
      &BuildFromGlobalText,
  };
  return RunTokenTest(kNer, [](auto... at) {
    // A null result writes nothing, not even the space, so items in a line need not match word
    // positions.
    if (const char* tag = KAVRO::GetNE(at...)) g_log << tag << " ";
  });
}

int TestWSD() {
  static constexpr TokenTestLiterals kWsd = {
      "\ntest WSD\n",
      &KAVRO::WSD,
      "WSD",
      "\n\nWSD info, first method\n",
      "\n\nWSD info, second method\n",
      "\n\nWSD info, third method\n",
      "test_wsd.xml",
      "test_wsd_string.xml",
      &BuildFromGlobalText,
  };
  return RunTokenTest(kWsd, [](auto... at) {
    // A fresh zeroed record per call, so a member the library leaves alone
    // never shows an earlier word's value.
    KAVRO::SensePair sense{nullptr, nullptr};
    // The status is tested first and is not tallied, since non-zero here only means the word has
    // no sense to show.
    if (KAVRO::GetWSD(sense, at...) == 0 && sense.first != nullptr && sense.second != nullptr) {
      g_log << "<" << sense.first << ", " << sense.second << "> ";
    }
  });
}

int TestParser() {
  static constexpr TokenTestLiterals kParser = {
      "\ntest Parser\n",
      &KAVRO::GParser,
      "GParser",
      "\n\nParser info, first method\n",
      "\n\nParser info, second method\n",
      "\n\nParser info, third method\n",
      "test_parser.xml",
      "test_parser_string.xml",
      &BuildFromGlobalTextByReference,
  };
  return RunTokenTest(kParser, [](auto... at) {
    // Zeroed for each word, so an unfilled relation stays null and the item is skipped.
    KAVRO::ParsePair parse{0, nullptr};
    // The head is written whatever its value, a negative one included.
    if (KAVRO::GetParse(parse, at...) == 0 && parse.second != nullptr) {
      g_log << "<" << parse.first << ", " << parse.second << "> ";
    }
  });
}
