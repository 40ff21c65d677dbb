/*
 * Answers the KAVRO functions and main2 from a scripted document and scripted statuses, doing no
 * text analysis of its own. One shared State holds the script, the current document and the log of
 * calls. Each interface function first records its name and arguments, which may run the script's
 * hook, and only then reads the state for its answer. The CreateDOM functions replace the current
 * document, ClearDOM empties it, and the Count and Get functions look items up in it by index. A
 * test sets up the script before the calls it wants answered and reads the log afterwards.
 */
#include "tests/standin/standin.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "analysis/quorl_dll.h"

namespace standin {
namespace {

// The statuses QUORL_STANDIN_STATUSES sets; an unknown key or a value that is
// not a number stops the process, since the test that set it is wrong.
Script ScriptFromEnvironment() {
  Script script;
  const char* setting = std::getenv("QUORL_STANDIN_STATUSES");
  if (setting == nullptr) return script;
  // Maps each key to a field of the local script, so a pair writes straight into the value
  // returned. "txt=1,save=2" sets txt_status to 1 and save_status to 2 and leaves the other
  // defaults; when a key is repeated, the last pair wins.
  const std::map<std::string, int*> fields = {
      {"txt", &script.txt_status},   {"xml", &script.xml_other_status},
      {"string", &script.string_status}, {"save", &script.save_status},
      {"pass", &script.pass_status}, {"main2", &script.main2_status}};
  std::istringstream pairs(setting);
  // An empty setting yields no pairs and keeps the defaults. A blank pair between two commas gives
  // an empty key, which is not in the map and so aborts.
  for (std::string pair; std::getline(pairs, pair, ',');) {
    const std::size_t equals = pair.find('=');
    const auto field = fields.find(pair.substr(0, equals));
    // Stays null when the pair has no "=", because strtol is then not called; the test below uses
    // that to reject such a pair along with trailing characters, as in "txt=1x".
    char* end = nullptr;
    const long value =
        equals == std::string::npos ? 0 : std::strtol(pair.c_str() + equals + 1, &end, 10);
    if (field == fields.end() || end == nullptr || *end != '\0') {
      std::fprintf(stderr, "QUORL_STANDIN_STATUSES: bad pair \"%s\"\n", pair.c_str());
      std::abort();
    }
    *field->second = static_cast<int>(value);
  }
  return script;
}

// Everything a test can set or observe. The script's initializer runs for every State constructed,
// so the environment is read again on each Reset, not just once per process.
struct State {
  Script script = ScriptFromEnvironment();
  Document current;
  std::vector<std::string> calls;
};

// Built on first use, so calls made during static initialization elsewhere still find it
// constructed. The object stays at one address for the whole run. Access after construction takes
// no lock.
State& state() {
  static State instance;
  return instance;
}

void Append(std::ostringstream& out, int value) { out << value; }
// Streaming a null char pointer is undefined, and callers may pass null paths or texts, so null is
// logged as "(null)".
void Append(std::ostringstream& out, const char* value) { out << (value ? value : "(null)"); }

// Formats the call without blanks, so Record("GetWord", 1, 2) logs "GetWord(1,2)" and a call
// without arguments logs "ClearDOM()". Every argument type needs an Append overload. Interface
// functions must call this before reading the script or the document, so that a change made by the
// hook already counts for the call that triggered it.
template <typename... Args>
void Record(const char* name, Args... args) {
  std::ostringstream out;
  out << name << "(";
  bool first = true;
  ((out << (first ? "" : ","), Append(out, args), first = false), ...);
  static_cast<void>(first);  // set but not read when there are no arguments
  out << ")";
  // Logged before the hook runs, so the hook finds the current call at the end of Calls().
  state().calls.push_back(out.str());
  // A copy, so that a hook may change the script while it runs.
  if (auto hook = state().script.on_call) hook(state().calls.back());
}

// Keeps an absent text (null) apart from an empty one (""). The pointer is borrowed from the
// stored text: callers must not free it, nor rely on it once the current document is replaced,
// cleared or reset.
const char* Pointer(const Text& text) { return text ? text->c_str() : nullptr; }

// Null for a negative index or one at or past the end; with 3 items, 0 to 2 are valid. The lookups
// below rest on this for their range checks.
template <typename T>
const T* At(const std::vector<T>& items, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
  return &items[static_cast<std::size_t>(index)];
}

const Paragraph* ParagraphAt(int p) { return At(state().current.paragraphs, p); }

// Takes an index counted through the whole document. With paragraphs of 2 and 3 sentences, index 3
// passes the first paragraph, becomes 1 and picks the second sentence of the second. Scripted
// counts play no part here; only the sentences really present do.
const Sentence* SentenceAt(int s) {
  if (s < 0) return nullptr;
  for (const Paragraph& paragraph : state().current.paragraphs) {
    if (static_cast<std::size_t>(s) < paragraph.sentences.size()) {
      return &paragraph.sentences[static_cast<std::size_t>(s)];
    }
    // Reached only when s is at least the paragraph's size, so s cannot turn negative and the
    // unsigned comparison above stays valid. An empty paragraph subtracts nothing.
    s -= static_cast<int>(paragraph.sentences.size());
  }
  return nullptr;
}

// Here s counts within paragraph p, unlike the one-argument overload, which counts through the
// document.
const Sentence* SentenceAt(int p, int s) {
  const Paragraph* paragraph = ParagraphAt(p);
  return paragraph ? At(paragraph->sentences, s) : nullptr;
}

// Same countdown as SentenceAt(s), over the sentences of every paragraph: with sentences of 4 and
// 3 words, index 5 becomes 1 in the second sentence.
const Word* WordAt(int w) {
  if (w < 0) return nullptr;
  for (const Paragraph& paragraph : state().current.paragraphs) {
    for (const Sentence& sentence : paragraph.sentences) {
      if (static_cast<std::size_t>(w) < sentence.words.size()) {
        return &sentence.words[static_cast<std::size_t>(w)];
      }
      w -= static_cast<int>(sentence.words.size());
    }
  }
  return nullptr;
}

// The sentence index runs through the document, the word index within that sentence.
const Word* WordAt(int s, int w) {
  const Sentence* sentence = SentenceAt(s);
  return sentence ? At(sentence->words, w) : nullptr;
}

// Both s and w are relative: s to paragraph p, w to that sentence. A miss at any level gives null.
const Word* WordAt(int p, int s, int w) {
  const Sentence* sentence = SentenceAt(p, s);
  return sentence ? At(sentence->words, w) : nullptr;
}

// A scripted word_count wins over the real size, so a test can report a count that disagrees with
// the words held. A missing sentence counts 0, whatever is scripted.
int WordCount(const Sentence* sentence) {
  if (sentence == nullptr) return 0;
  return sentence->word_count.value_or(static_cast<int>(sentence->words.size()));
}

// The same rule for arguments: the scripted arg_count if set, otherwise the number held, and 0 for
// a missing word.
int ArgCount(const Word* word) {
  if (word == nullptr) return 0;
  return word->arg_count.value_or(static_cast<int>(word->args.size()));
}

// Copies the document, so later edits to the script do not reach the current one. The replacement
// happens whatever the status is; a caller that wants a failed load to leave nothing must pass an
// empty document, as CreateDOMFromXml does.
int Build(const Document& document, int status) {
  state().current = document;
  return status;
}

// One status shared by all six passes; the current document is not changed, so results a pass
// would add must already be in the script's document.
int Pass() { return state().script.pass_status; }

// Writes at most `count` elements, and never more than the sentence has.
template <typename T, typename Element>
int FillSentence(T* out, int count, const Sentence* sentence, Element element) {
  // The count test comes before the cast below, since a negative count would become a huge
  // unsigned value.
  if (out == nullptr || count <= 0 || sentence == nullptr) return 1;
  // Bounded by the words really held, not by a scripted word_count. With count 5 and 3 words,
  // three elements are written and the last two keep what the caller had there.
  const std::size_t n = std::min(static_cast<std::size_t>(count), sentence->words.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = element(sentence->words[i]);
  // The elements are already written at this point, so a scripted non-zero status comes back
  // together with filled output.
  return sentence->fill_status;
}

// Fills two parallel arrays, each needing room for count entries: types[j] and spans[j] describe
// the same argument. As in FillSentence, the smaller of count and the number held is written, and
// the scripted status is returned after the writing.
int FillArgs(const char** types, KAVRO::ArgSpan* spans, int count, const Word* word) {
  if (types == nullptr || spans == nullptr || count <= 0 || word == nullptr) return 1;
  const std::size_t n = std::min(static_cast<std::size_t>(count), word->args.size());
  for (std::size_t j = 0; j < n; ++j) {
    types[j] = Pointer(word->args[j].type);
    spans[j] = KAVRO::ArgSpan{word->args[j].first, word->args[j].last};
  }
  return word->arg_fill_status;
}

// Writing and status are scripted separately: without fill, out keeps the caller's values even if
// the status is 0, and with it out is written even if the status is not 0. A missing word returns
// 1 and leaves out alone.
int FillSense(KAVRO::SensePair& out, const Word* word) {
  if (word == nullptr) return 1;
  if (word->sense.fill) out = KAVRO::SensePair{Pointer(word->sense.tag), Pointer(word->sense.explanation)};
  return word->sense.status;
}

// Follows FillSense: parse.fill decides whether out is written, parse.status what is returned.
int FillParse(KAVRO::ParsePair& out, const Word* word) {
  if (word == nullptr) return 1;
  if (word->parse.fill) out = KAVRO::ParsePair{word->parse.head, Pointer(word->parse.relation)};
  return word->parse.status;
}

// These readers share one shape, a Word in and one value out, so that FillSentence and, for the
// texts, Field can take them as arguments. They ignore the fill flags, which affect only the
// single-word GetWSD and GetParse.
const char* WordText(const Word& word) { return Pointer(word.word); }
const char* PosText(const Word& word) { return Pointer(word.pos); }
const char* NeText(const Word& word) { return Pointer(word.ne); }
const char* SenseTag(const Word& word) { return Pointer(word.sense.tag); }
const char* SenseExplanation(const Word& word) { return Pointer(word.sense.explanation); }
KAVRO::ParsePair ParseOf(const Word& word) {
  return KAVRO::ParsePair{word.parse.head, Pointer(word.parse.relation)};
}

// Null stands both for a missing word and for a word whose text is absent.
const char* Field(const Word* word, const char* (*field)(const Word&)) {
  return word ? field(*word) : nullptr;
}

}  // namespace

// The live script, not a copy: a change shows in the next call that reads it.
Script& script() { return state().script; }

// Sets what the three CreateDOM functions will load. The current document stays as it is until one
// of them is called, and the statuses are not touched.
void UseEverywhere(const Document& document) {
  Script& s = state().script;
  s.from_txt = document;
  s.from_xml = document;
  s.from_string = document;
}

// Drops the hook, the log and the current document, and takes the statuses from the environment
// again. Assigning in place keeps references from script() and Calls() valid.
void Reset() { state() = State(); }

const std::vector<std::string>& Calls() { return state().calls; }

// Keeps the script and the current document, so a test can log just the calls after its
// preparation.
void ClearCalls() { state().calls.clear(); }

// Picks out the calls that load, save, clear or process a document, in the order made, leaving out
// the Count and Get calls. The "(" in each name makes the prefix test match the whole function
// name.
std::vector<std::string> DocumentCalls() {
  static const char* const kNames[] = {"CreateDOMFromTxt(", "CreateDOMFromXml(", "CreateDOMFromString(",
                                       "SaveDOM(", "ClearDOM(", "SplitSentence(", "OSKEN(", "NER(",
                                       "WSD(", "GParser(", "SRL(", "main2("};
  std::vector<std::string> out;
  for (const std::string& call : state().calls) {
    for (const char* name : kNames) {
      if (call.rfind(name, 0) == 0) {
        out.push_back(call);
        break;
      }
    }
  }
  return out;
}

}  // namespace standin

namespace KAVRO {

using standin::Record;

int CreateDOMFromTxt(const char* path) {
  Record("CreateDOMFromTxt", path);
  const standin::Script& s = standin::script();
  return standin::Build(s.from_txt, s.txt_status);
}

int CreateDOMFromXml(const char* path) {
  Record("CreateDOMFromXml", path);
  const standin::Script& s = standin::script();
  // A status set for this very path wins over xml_other_status. A null path is looked up as "",
  // since a string cannot be built from null.
  const auto found = s.xml_status.find(path ? path : "");
  const int status = found == s.xml_status.end() ? s.xml_other_status : found->second;
  // A failed load leaves an empty document behind, in contrast to the txt and string loads, which
  // put their scripted document in place whatever the status.
  return standin::Build(status == 0 ? s.from_xml : standin::Document(), status);
}

int CreateDOMFromString(const char* text) {
  Record("CreateDOMFromString", text);
  const standin::Script& s = standin::script();
  return standin::Build(s.from_string, s.string_status);
}

// Writes no file; only the log shows that a save was asked for.
int SaveDOM(const char* path) {
  Record("SaveDOM", path);
  return standin::script().save_status;
}

// Has no scripted status and always returns 0. The script and the log survive.
int ClearDOM() {
  Record("ClearDOM");
  standin::state().current = standin::Document();
  return 0;
}

int SplitSentence() { Record("SplitSentence"); return standin::Pass(); }
int OSKEN() { Record("OSKEN"); return standin::Pass(); }
int NER() { Record("NER"); return standin::Pass(); }
int WSD() { Record("WSD"); return standin::Pass(); }
int GParser() { Record("GParser"); return standin::Pass(); }
int SRL() { Record("SRL"); return standin::Pass(); }

int CountParagraphInDocument() {
  Record("CountParagraphInDocument");
  const standin::Document& d = standin::state().current;
  return d.paragraph_count.value_or(static_cast<int>(d.paragraphs.size()));
}

// Sums the sentences really held, ignoring any paragraph's own scripted sentence_count. Two
// paragraphs of 2 and 3 sentences give 5 unless the document's sentence_count is set.
int CountSentenceInDocument() {
  Record("CountSentenceInDocument");
  const standin::Document& d = standin::state().current;
  int total = 0;
  for (const standin::Paragraph& paragraph : d.paragraphs) {
    total += static_cast<int>(paragraph.sentences.size());
  }
  return d.sentence_count.value_or(total);
}

int CountSentenceInParagraph(int p) {
  Record("CountSentenceInParagraph", p);
  const standin::Paragraph* paragraph = standin::ParagraphAt(p);
  if (paragraph == nullptr) return 0;
  return paragraph->sentence_count.value_or(static_cast<int>(paragraph->sentences.size()));
}

// Likewise ignores each sentence's scripted word_count; only the document's own word_count
// replaces the sum.
int CountWordInDocument() {
  Record("CountWordInDocument");
  const standin::Document& d = standin::state().current;
  int total = 0;
  for (const standin::Paragraph& paragraph : d.paragraphs) {
    for (const standin::Sentence& sentence : paragraph.sentences) {
      total += static_cast<int>(sentence.words.size());
    }
  }
  return d.word_count.value_or(total);
}

int CountWordInSentence(int s) {
  Record("CountWordInSentence", s);
  return standin::WordCount(standin::SentenceAt(s));
}
int CountWordInSentence(int p, int s) {
  Record("CountWordInSentence", p, s);
  return standin::WordCount(standin::SentenceAt(p, s));
}

int CountPredArgToWord(int w) {
  Record("CountPredArgToWord", w);
  return standin::ArgCount(standin::WordAt(w));
}
int CountPredArgToWord(int s, int w) {
  Record("CountPredArgToWord", s, w);
  return standin::ArgCount(standin::WordAt(s, w));
}
int CountPredArgToWord(int p, int s, int w) {
  Record("CountPredArgToWord", p, s, w);
  return standin::ArgCount(standin::WordAt(p, s, w));
}

const char* GetParagraph(int p) {
  Record("GetParagraph", p);
  const standin::Paragraph* paragraph = standin::ParagraphAt(p);
  return paragraph ? standin::Pointer(paragraph->text) : nullptr;
}

const char* GetSentence(int s) {
  Record("GetSentence", s);
  const standin::Sentence* sentence = standin::SentenceAt(s);
  return sentence ? standin::Pointer(sentence->text) : nullptr;
}
const char* GetSentence(int p, int s) {
  Record("GetSentence", p, s);
  const standin::Sentence* sentence = standin::SentenceAt(p, s);
  return sentence ? standin::Pointer(sentence->text) : nullptr;
}

const char* GetWord(int w) {
  Record("GetWord", w);
  return standin::Field(standin::WordAt(w), &standin::WordText);
}
const char* GetWord(int s, int w) {
  Record("GetWord", s, w);
  return standin::Field(standin::WordAt(s, w), &standin::WordText);
}
const char* GetWord(int p, int s, int w) {
  Record("GetWord", p, s, w);
  return standin::Field(standin::WordAt(p, s, w), &standin::WordText);
}

const char* GetPOS(int w) {
  Record("GetPOS", w);
  return standin::Field(standin::WordAt(w), &standin::PosText);
}
const char* GetPOS(int s, int w) {
  Record("GetPOS", s, w);
  return standin::Field(standin::WordAt(s, w), &standin::PosText);
}
const char* GetPOS(int p, int s, int w) {
  Record("GetPOS", p, s, w);
  return standin::Field(standin::WordAt(p, s, w), &standin::PosText);
}

const char* GetNE(int w) {
  Record("GetNE", w);
  return standin::Field(standin::WordAt(w), &standin::NeText);
}
const char* GetNE(int s, int w) {
  Record("GetNE", s, w);
  return standin::Field(standin::WordAt(s, w), &standin::NeText);
}
const char* GetNE(int p, int s, int w) {
  Record("GetNE", p, s, w);
  return standin::Field(standin::WordAt(p, s, w), &standin::NeText);
}

// The output parameter is left out of the log, which holds the indices alone: "GetWSD(3)". The
// same goes for GetParse.
int GetWSD(SensePair& sense, int w) {
  Record("GetWSD", w);
  return standin::FillSense(sense, standin::WordAt(w));
}
int GetWSD(SensePair& sense, int s, int w) {
  Record("GetWSD", s, w);
  return standin::FillSense(sense, standin::WordAt(s, w));
}
int GetWSD(SensePair& sense, int p, int s, int w) {
  Record("GetWSD", p, s, w);
  return standin::FillSense(sense, standin::WordAt(p, s, w));
}

int GetParse(ParsePair& parse, int w) {
  Record("GetParse", w);
  return standin::FillParse(parse, standin::WordAt(w));
}
int GetParse(ParsePair& parse, int s, int w) {
  Record("GetParse", s, w);
  return standin::FillParse(parse, standin::WordAt(s, w));
}
int GetParse(ParsePair& parse, int p, int s, int w) {
  Record("GetParse", p, s, w);
  return standin::FillParse(parse, standin::WordAt(p, s, w));
}

// Logs count ahead of the indices and omits the output array, so count 7 for sentence 0 reads
// "_GetWordsFromSentence(7,0)". The other functions that fill arrays log in the same order.
int _GetWordsFromSentence(const char** words, int count, int s) {
  Record("_GetWordsFromSentence", count, s);
  return standin::FillSentence(words, count, standin::SentenceAt(s), &standin::WordText);
}
int _GetWordsFromSentence(const char** words, int count, int p, int s) {
  Record("_GetWordsFromSentence", count, p, s);
  return standin::FillSentence(words, count, standin::SentenceAt(p, s), &standin::WordText);
}
int _GetPOSsFromSentence(const char** tags, int count, int s) {
  Record("_GetPOSsFromSentence", count, s);
  return standin::FillSentence(tags, count, standin::SentenceAt(s), &standin::PosText);
}
int _GetPOSsFromSentence(const char** tags, int count, int p, int s) {
  Record("_GetPOSsFromSentence", count, p, s);
  return standin::FillSentence(tags, count, standin::SentenceAt(p, s), &standin::PosText);
}
int _GetNEsFromSentence(const char** tags, int count, int s) {
  Record("_GetNEsFromSentence", count, s);
  return standin::FillSentence(tags, count, standin::SentenceAt(s), &standin::NeText);
}
int _GetNEsFromSentence(const char** tags, int count, int p, int s) {
  Record("_GetNEsFromSentence", count, p, s);
  return standin::FillSentence(tags, count, standin::SentenceAt(p, s), &standin::NeText);
}
int _GetWSDsFromSentence(const char** senses, int count, int s) {
  Record("_GetWSDsFromSentence", count, s);
  return standin::FillSentence(senses, count, standin::SentenceAt(s), &standin::SenseTag);
}
int _GetWSDsFromSentence(const char** senses, int count, int p, int s) {
  Record("_GetWSDsFromSentence", count, p, s);
  return standin::FillSentence(senses, count, standin::SentenceAt(p, s), &standin::SenseTag);
}
int _GetWSDExplainsFromSentence(const char** explains, int count, int s) {
  Record("_GetWSDExplainsFromSentence", count, s);
  return standin::FillSentence(explains, count, standin::SentenceAt(s), &standin::SenseExplanation);
}
int _GetWSDExplainsFromSentence(const char** explains, int count, int p, int s) {
  Record("_GetWSDExplainsFromSentence", count, p, s);
  return standin::FillSentence(explains, count, standin::SentenceAt(p, s),
                               &standin::SenseExplanation);
}
int _GetParsesFromSentence(ParsePair* parses, int count, int s) {
  Record("_GetParsesFromSentence", count, s);
  return standin::FillSentence(parses, count, standin::SentenceAt(s), &standin::ParseOf);
}
int _GetParsesFromSentence(ParsePair* parses, int count, int p, int s) {
  Record("_GetParsesFromSentence", count, p, s);
  return standin::FillSentence(parses, count, standin::SentenceAt(p, s), &standin::ParseOf);
}

int _GetPredArgToWord(const char** types, ArgSpan* spans, int count, int w) {
  Record("_GetPredArgToWord", count, w);
  return standin::FillArgs(types, spans, count, standin::WordAt(w));
}
int _GetPredArgToWord(const char** types, ArgSpan* spans, int count, int s, int w) {
  Record("_GetPredArgToWord", count, s, w);
  return standin::FillArgs(types, spans, count, standin::WordAt(s, w));
}
int _GetPredArgToWord(const char** types, ArgSpan* spans, int count, int p, int s, int w) {
  Record("_GetPredArgToWord", count, p, s, w);
  return standin::FillArgs(types, spans, count, standin::WordAt(p, s, w));
}

}  // namespace KAVRO

// Besides recording the call, appends one line per call to the file named by
// QUORL_STANDIN_MAIN2_LOG, so that a test can count calls made by another process.
int main2(const char* input_path, const char* output_path, const char* modules_path) {
  standin::Record("main2", input_path, output_path, modules_path);
  // Read on every call, so the log can be switched on or off between calls; an empty value counts
  // as unset.
  if (const char* log = std::getenv("QUORL_STANDIN_MAIN2_LOG"); log != nullptr && *log != '\0') {
    // Append mode keeps lines from earlier calls and other processes. The stream closes at the end
    // of this block, so the line is written out before main2 returns.
    std::ofstream out(log, std::ios::app);
    // Relies on the hook run by Record having left this call as the last entry in the log.
    out << standin::Calls().back() << "\n";
  }
  return standin::script().main2_status;
}
