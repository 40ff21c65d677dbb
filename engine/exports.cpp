// The exported interface: a thin layer over the one current document, the
// passes and the data they are handed (the same data the C++ interface's
// analysers of the default folder share). No exception leaves it; every
// failure becomes a status, a null text or a count of 0. Every call holds
// one lock for its whole length, so that calls from several threads take
// turns on the one document.
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "analysis/quorl_dll.h"
#include "engine/batch.h"
#include "engine/core/data_dir.h"
#include "engine/core/document.h"
#include "engine/core/encoding.h"
#include "engine/core/file_io.h"
#include "engine/core/release_memory.h"
#include "engine/core/status.h"
#include "engine/core/text_import.h"
#include "engine/core/xml_store.h"
#include "engine/exports_testing.h"
#include "engine/passes/pass_plan.h"
#include "engine/resources.h"

namespace {

using quorl::Document;
using quorl::Pass;
using quorl::Resources;
using quorl::Status;

// Built on first use and shared by the exported calls; InterfaceMutex guards it, so a caller must
// already hold that lock.
Document& Current() {
  static Document document;
  return document;
}

// Borrowed, not owned: whoever sets it keeps the object alive until the pointer is changed. Null
// selects the default folder's data.
const Resources* resources_for_testing = nullptr;

// The data of the library's data folder, loaded set by set as passes ask.
const Resources& InterfaceResources() {
  // Tested on each call, ahead of the static, so an override works whether or not the default data
  // was already opened. While it is set, the static below is not initialised.
  if (resources_for_testing != nullptr) return *resources_for_testing;
  static const std::shared_ptr<const Resources> resources = Resources::Shared(quorl::DataDir());
  return *resources;
}

// The mutex is not recursive, so an exported function must not call another exported one. The
// helpers in this namespace take no lock and rely on their caller's.
std::mutex& InterfaceMutex() {
  static std::mutex mutex;
  return mutex;
}

using InterfaceLock = std::lock_guard<std::mutex>;

// A document from text, in the encoding QUORL_ENCODING fixes (kBadSetting
// when it names none).
Status BuildFrom(std::string_view text, Document* out) {
  // A bad setting returns before the text is looked at and leaves *out untouched.
  std::optional<quorl::Encoding> fixed;
  if (Status status = quorl::EncodingSetting(&fixed, nullptr); status != Status::kOk) return status;
  return quorl::BuildFromText(text, fixed, out);
}

// Must be called from inside a catch block: the bare throw rethrows the exception being handled,
// and with none in flight it would end the process. Only length_error has a status of its own; a
// failed allocation, for example, becomes kInternal.
Status StatusOfCurrentException() {
  try {
    throw;
  } catch (const std::length_error&) {
    return Status::kTooLarge;
  } catch (...) {
    return Status::kInternal;
  }
}

// Runs a body that returns a Status and gives back its integer form, with exceptions mapped the
// same way. Lambdas with several returns must yield Status in each of them for the type to be
// deduced.
template <typename Body>
int Guard(Body body) {
  try {
    return quorl::ToInt(body());
  } catch (...) {
    return quorl::ToInt(StatusOfCurrentException());
  }
}

// The body's pointer is passed on as it is, without copying the text.
template <typename Body>
const char* GuardText(Body body) {
  try {
    return body();
  } catch (...) {
    return nullptr;
  }
}

// A caller cannot tell a failed count from a true zero, because both come back as 0.
template <typename Body>
int GuardCount(Body body) {
  try {
    return body();
  } catch (...) {
    return 0;
  }
}

// A pass over the whole current document, which gives back what it freed.
int RunOnCurrent(Pass pass) {
  // The status is kept first, so that freed memory is given back after a failed pass as well as a
  // successful one.
  const int status = Guard([pass] { return quorl::RunPass(pass, Current(), InterfaceResources()); });
  quorl::ReleaseFreedMemory();
  return status;
}

// A document-building call from one text argument (a path or the text
// itself): the current document is replaced by the new one, or left empty
// when building fails in any way. The old document goes first, so that two
// large documents never coexist; the argument is copied before that, since
// it may be a text the old document handed out. What the build itself used
// (the file's text, the XML trees) is given back once the new one stands.
template <typename Build>
int Replace(const char* argument, Build build) {
  try {
    // Null is a failed build like the others, so it empties the document too, not just reports the
    // error.
    if (argument == nullptr) {
      Current().Clear();
      return quorl::ToInt(Status::kBadArgument);
    }
    const std::string copy(argument);
    Current() = Document();
    Document fresh;
    const Status status = build(copy, &fresh);
    // The new document is moved in only when complete; after a failure the partial one is dropped
    // and the empty one set above stays.
    if (status == Status::kOk) Current() = std::move(fresh);
    quorl::ReleaseFreedMemory();
    return quorl::ToInt(status);
  } catch (...) {
    // Copying the argument can throw while the old document still stands, so it has to be cleared
    // here as well.
    Current().Clear();
    return quorl::ToInt(StatusOfCurrentException());
  }
}

// These three turn positions inside a paragraph or sentence into the document-wide indexes that
// the other helpers take. The exported overloads differ mainly in which of them they call.
int Sentence(int p, int s) { return Current().SentenceIndex(p, s); }
int Word(int s, int w) { return Current().WordIndex(s, w); }
int Word(int p, int s, int w) { return Current().WordIndex(p, s, w); }

// The range is checked before the sense is read, so kNotComputed means that the word exists but
// has no sense yet. The pair is written only on kOk; on the other results the caller's old
// contents remain.
int GetSense(KAVRO::SensePair& pair, int w) {
  return Guard([&] {
    if (w < 0 || w >= Current().word_count()) return Status::kOutOfRange;
    const auto sense = Current().Sense(w);
    if (!sense) return Status::kNotComputed;
    pair.first = sense->tag;
    pair.second = sense->explanation;
    return Status::kOk;
  });
}

// Keeps the same order as GetSense: range first, then whether a parse exists, and the pair is
// written only on success.
int GetParsePair(KAVRO::ParsePair& pair, int w) {
  return Guard([&] {
    if (w < 0 || w >= Current().word_count()) return Status::kOutOfRange;
    const auto parse = Current().Parse(w);
    if (!parse) return Status::kNotComputed;
    pair.first = parse->head;
    pair.second = parse->label;
    return Status::kOk;
  });
}

// Fills count elements for the words of sentence s: the word's value while
// the sentence has words, the empty value after. kBadArgument when count is
// not the sentence's word count, kOutOfRange for a sentence that does not exist.
template <typename Out, typename Value>
int FillSentence(Out* out, int count, int s, Value value) {
  return Guard([&] {
    // A null array is accepted with count 0, which makes a valid call for a sentence without
    // words.
    if (count < 0 || (out == nullptr && count > 0)) return Status::kBadArgument;
    const Document& document = Current();
    const int words = document.WordCountInSentence(s);
    const int first = document.FirstWord(s);
    // Filling comes before the checks on s and count, so each of the caller's count elements is
    // set even when the call then fails. For a sentence of 3 words starting at word 4, a count of
    // 5 stores words 4, 5 and 6, then two empty values, and returns kBadArgument; a count of 2
    // stores words 4 and 5 and returns kBadArgument too.
    for (int i = 0; i < count; ++i) out[i] = i < words ? value(first + i) : Out{};
    // Tested before the count, so a missing sentence gives kOutOfRange whatever count was passed.
    if (s < 0 || s >= document.sentence_count()) return Status::kOutOfRange;
    return count == words ? Status::kOk : Status::kBadArgument;
  });
}

// Fills two parallel arrays, where types[j] and spans[j] describe the same argument of word w. As
// in FillSentence, all count slots are written before w and count are judged.
int FillArguments(const char** types, KAVRO::ArgSpan* spans, int count, int w) {
  return Guard([&] {
    if (count < 0 || ((types == nullptr || spans == nullptr) && count > 0)) {
      return Status::kBadArgument;
    }
    const Document& document = Current();
    const int arguments = document.ArgumentCount(w);
    for (int j = 0; j < count; ++j) {
      const auto argument = document.Argument(w, j);
      types[j] = argument ? argument->type : nullptr;
      // An unused slot gets a null type and the span {0, 0}. The type is the one to test, since
      // zeros alone do not tell an empty slot from a span at index 0.
      spans[j] = argument ? KAVRO::ArgSpan{argument->first, argument->last} : KAVRO::ArgSpan{0, 0};
    }
    if (w < 0 || w >= document.word_count()) return Status::kOutOfRange;
    // A word without arguments is no error: with count 0 it returns kOk.
    return count == arguments ? Status::kOk : Status::kBadArgument;
  });
}

// This function and those after it map one document-wide word index to one value, the shape
// FillSentence expects of its value argument.
const char* WordText(int w) { return Current().WordText(w); }
const char* WordPos(int w) { return Current().Pos(w); }
const char* WordNe(int w) { return Current().Ne(w); }
// A word without a sense gives null, so filling a sentence before senses are computed still
// returns kOk, with null entries. GetSense reports kNotComputed for the same word.
const char* WordSenseTag(int w) {
  const auto sense = Current().Sense(w);
  return sense ? sense->tag : nullptr;
}
const char* WordSenseExplanation(int w) {
  const auto sense = Current().Sense(w);
  return sense ? sense->explanation : nullptr;
}
// A null label marks a word without a parse; the head of 0 beside it carries no meaning.
KAVRO::ParsePair WordParsePair(int w) {
  const auto parse = Current().Parse(w);
  return parse ? KAVRO::ParsePair{parse->head, parse->label} : KAVRO::ParsePair{0, nullptr};
}

}  // namespace

namespace KAVRO {

// The file is read inside the build step, after the old document is gone, so a path that cannot be
// read also leaves the document empty.
int CreateDOMFromTxt(const char* path) {
  const InterfaceLock lock(InterfaceMutex());
  return Replace(path, [](const std::string& file, Document* out) {
    std::string text;
    if (Status status = quorl::ReadWholeFile(file, &text, nullptr, quorl::kTextFileLimits);
        status != Status::kOk) {
      return status;
    }
    return BuildFrom(text, out);
  });
}

int CreateDOMFromXml(const char* path) {
  const InterfaceLock lock(InterfaceMutex());
  return Replace(path, [](const std::string& file, Document* out) {
    return quorl::LoadXml(file.c_str(), out);
  });
}

// BuildFrom gets a view of the copy held by Replace, which outlives the build.
int CreateDOMFromString(const char* text) {
  const InterfaceLock lock(InterfaceMutex());
  return Replace(text, [](const std::string& copy, Document* out) {
    return BuildFrom(copy, out);
  });
}

// A null path returns before InterfaceResources is called, so it does not open the data folder. A
// valid save does need the resources, for their workers.
int SaveDOM(const char* path) {
  const InterfaceLock lock(InterfaceMutex());
  return Guard([&] {
    if (path == nullptr) return Status::kBadArgument;
    return quorl::SaveXml(Current(), path, nullptr, InterfaceResources().workers());
  });
}

// Only the document is emptied; the data held by InterfaceResources stays loaded for later passes.
int ClearDOM() {
  const InterfaceLock lock(InterfaceMutex());
  return Guard([] {
    Current().Clear();
    return Status::kOk;
  });
}

// The six pass exports differ only in the Pass value they hand on. Whether a pass can run on the
// document as it stands is not checked here but left to RunPass.
int SplitSentence() {
  const InterfaceLock lock(InterfaceMutex());
  return RunOnCurrent(Pass::kSplitSentence);
}
int OSKEN() {
  const InterfaceLock lock(InterfaceMutex());
  return RunOnCurrent(Pass::kOsken);
}
int NER() {
  const InterfaceLock lock(InterfaceMutex());
  return RunOnCurrent(Pass::kNer);
}
int WSD() {
  const InterfaceLock lock(InterfaceMutex());
  return RunOnCurrent(Pass::kWsd);
}
int GParser() {
  const InterfaceLock lock(InterfaceMutex());
  return RunOnCurrent(Pass::kParser);
}
int SRL() {
  const InterfaceLock lock(InterfaceMutex());
  return RunOnCurrent(Pass::kSrl);
}

int CountParagraphInDocument() {
  const InterfaceLock lock(InterfaceMutex());
  return GuardCount([] { return Current().paragraph_count(); });
}
int CountSentenceInDocument() {
  const InterfaceLock lock(InterfaceMutex());
  return GuardCount([] { return Current().sentence_count(); });
}
int CountSentenceInParagraph(int p) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardCount([&] { return Current().SentenceCountInParagraph(p); });
}
int CountWordInDocument() {
  const InterfaceLock lock(InterfaceMutex());
  return GuardCount([] { return Current().word_count(); });
}
int CountWordInSentence(int s) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardCount([&] { return Current().WordCountInSentence(s); });
}
// With two numbers the first is the paragraph and s counts within it, while the overload above
// takes s across the whole document.
int CountWordInSentence(int p, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardCount([&] { return Current().WordCountInSentence(Sentence(p, s)); });
}
int CountPredArgToWord(int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardCount([&] { return Current().ArgumentCount(w); });
}
// Here w counts within sentence s; in the one-argument overload it counts across the document.
int CountPredArgToWord(int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardCount([&] { return Current().ArgumentCount(Word(s, w)); });
}
int CountPredArgToWord(int p, int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardCount([&] { return Current().ArgumentCount(Word(p, s, w)); });
}

// The lock covers the lookup only and is released before the caller reads the text. The caller
// must therefore keep other threads from replacing the document while it still uses the pointer.
const char* GetParagraph(int p) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return Current().ParagraphText(p); });
}
const char* GetSentence(int s) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return Current().SentenceText(s); });
}
const char* GetSentence(int p, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return Current().SentenceText(Sentence(p, s)); });
}
const char* GetWord(int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return WordText(w); });
}
const char* GetWord(int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return WordText(Word(s, w)); });
}
const char* GetWord(int p, int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return WordText(Word(p, s, w)); });
}
const char* GetPOS(int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return WordPos(w); });
}
const char* GetPOS(int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return WordPos(Word(s, w)); });
}
const char* GetPOS(int p, int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return WordPos(Word(p, s, w)); });
}
const char* GetNE(int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return WordNe(w); });
}
const char* GetNE(int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return WordNe(Word(s, w)); });
}
const char* GetNE(int p, int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GuardText([&] { return WordNe(Word(p, s, w)); });
}

// The output comes first in each overload, so the number of integers after it tells the three
// apart.
int GetWSD(SensePair& sense, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GetSense(sense, w);
}
int GetWSD(SensePair& sense, int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GetSense(sense, Word(s, w));
}
int GetWSD(SensePair& sense, int p, int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GetSense(sense, Word(p, s, w));
}
int GetParse(ParsePair& parse, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GetParsePair(parse, w);
}
int GetParse(ParsePair& parse, int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GetParsePair(parse, Word(s, w));
}
int GetParse(ParsePair& parse, int p, int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return GetParsePair(parse, Word(p, s, w));
}

// The caller sizes the array with CountWordInSentence, in a separate call under its own lock. If
// another thread changes the document in between, a different word count shows up as kBadArgument,
// but an equal one goes unnoticed.
int _GetWordsFromSentence(const char** words, int count, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(words, count, s, WordText);
}
// The count stands before the position: (words, n, 2) means sentence 2 of the document, (words, n,
// 1, 2) sentence 2 of paragraph 1.
int _GetWordsFromSentence(const char** words, int count, int p, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(words, count, Sentence(p, s), WordText);
}
int _GetPOSsFromSentence(const char** tags, int count, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(tags, count, s, WordPos);
}
int _GetPOSsFromSentence(const char** tags, int count, int p, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(tags, count, Sentence(p, s), WordPos);
}
int _GetNEsFromSentence(const char** tags, int count, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(tags, count, s, WordNe);
}
int _GetNEsFromSentence(const char** tags, int count, int p, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(tags, count, Sentence(p, s), WordNe);
}
int _GetWSDsFromSentence(const char** senses, int count, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(senses, count, s, WordSenseTag);
}
int _GetWSDsFromSentence(const char** senses, int count, int p, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(senses, count, Sentence(p, s), WordSenseTag);
}
// Element i belongs to the same word as element i of _GetWSDsFromSentence, provided the document
// has not changed between the two calls.
int _GetWSDExplainsFromSentence(const char** explains, int count, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(explains, count, s, WordSenseExplanation);
}
int _GetWSDExplainsFromSentence(const char** explains, int count, int p, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(explains, count, Sentence(p, s), WordSenseExplanation);
}
int _GetParsesFromSentence(ParsePair* parses, int count, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(parses, count, s, WordParsePair);
}
int _GetParsesFromSentence(ParsePair* parses, int count, int p, int s) {
  const InterfaceLock lock(InterfaceMutex());
  return FillSentence(parses, count, Sentence(p, s), WordParsePair);
}
// Both arrays need count elements, and count must equal what CountPredArgToWord gives for the
// word.
int _GetPredArgToWord(const char** types, ArgSpan* spans, int count, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return FillArguments(types, spans, count, w);
}
int _GetPredArgToWord(const char** types, ArgSpan* spans, int count, int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return FillArguments(types, spans, count, Word(s, w));
}
int _GetPredArgToWord(const char** types, ArgSpan* spans, int count, int p, int s, int w) {
  const InterfaceLock lock(InterfaceMutex());
  return FillArguments(types, spans, count, Word(p, s, w));
}

}  // namespace KAVRO

namespace quorl {

// Takes no lock, so it must be called while no other thread is inside an exported call.
void SetInterfaceResourcesForTesting(const Resources* resources) {
  resources_for_testing = resources;
}

}  // namespace quorl

// Runs a batch from its own paths and does not hand the current document to it. It still holds the
// interface lock, since it shares InterfaceResources with the other calls.
int main2(const char* input_path, const char* output_path, const char* modules_path) {
  try {
    const InterfaceLock lock(InterfaceMutex());
    std::string message;
    std::optional<quorl::Encoding> fixed;
    Status status = quorl::EncodingSetting(&fixed, &message);
    if (status == Status::kOk) {
      // Skipped after a bad encoding setting, so the message printed below is still the one about
      // that setting.
      status = quorl::RunBatch(input_path, output_path, modules_path, fixed, InterfaceResources(),
                               &message);
    }
    if (status != Status::kOk) std::fprintf(stderr, "main2: %s\n", message.c_str());
    return quorl::ToInt(status);
  } catch (...) {
    // The detailed message went out of scope with the try block, so the text printed here is the
    // general one for the status.
    const Status status = StatusOfCurrentException();
    std::fprintf(stderr, "main2: %s\n", quorl::StatusMessage(status));
    return quorl::ToInt(status);
  }
}
