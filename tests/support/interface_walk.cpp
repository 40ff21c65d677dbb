/*
 * Walks the library's whole current document through the exported interface and writes it as a
 * text dump, checking on request that the different ways of asking agree. Walk drives it all: it
 * tries addresses outside the valid ranges, then goes down through paragraphs, sentences and
 * words, keeping document-wide indices beside the nested ones. A word read by its (w) address
 * supplies the dump line and is the reference for the other two address forms and the array calls.
 * A null Problems pointer turns the checks off, so DumpDocument and WalkInterface share one loop
 * and one format.
 */
#include "tests/support/interface_walk.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "analysis/quorl_dll.h"
#include "tests/support/problems.h"
#include "tests/support/test_documents.h"

namespace quorl::testing {
namespace {

using KAVRO::ArgSpan;
using KAVRO::ParsePair;
using KAVRO::SensePair;

// What the library must leave alone: an array slot past the count, the
// record of a pair getter that fails.
const char* const kUntouched = "untouched";
// Negative but not -1, so it cannot be taken for a word index or for the head of -1 that ReadWord
// accepts.
constexpr int kUntouchedIndex = -7;
const ParsePair kUntouchedParse = {kUntouchedIndex, kUntouched};
// More arguments than any word can hold: a count past it is taken as broken.
constexpr int kMostArguments = 1 << 16;

// Compares the address and not the characters, so a library text that happens to read the same
// still counts as written.
bool IsUntouched(const char* slot) { return slot == kUntouched; }
bool IsUntouched(const ParsePair& slot) {
  return slot.first == kUntouchedIndex && slot.second == kUntouched;
}

// An index form: a word as (w), (s, w) or (p, s, w), a sentence as (s) or (p, s).
struct Address {
  // How many of a, b and c are in use, counted from a; the callers fill the others with 0.
  int size;
  int a, b, c;
};

std::string Named(const Address& x) {
  std::string out = "(" + std::to_string(x.a);
  if (x.size > 1) out += "," + std::to_string(x.b);
  if (x.size > 2) out += "," + std::to_string(x.c);
  return out + ")";
}

// Calls the overload of the word address's form.
template <typename Call>
auto AtWord(const Address& x, Call call) {
  // Each branch instantiates call with a different number of ints, so the overload is chosen at
  // compile time and the branch at run time. The three instances must return the same type, since
  // the return type is deduced.
  switch (x.size) {
    case 1:
      return call(x.a);
    case 2:
      return call(x.a, x.b);
    default:
      return call(x.a, x.b, x.c);
  }
}

// Indices just outside a range of count: below it, at and past its end, and
// the extremes.
std::vector<int> Outside(int count) {
  std::vector<int> indices = {-1, INT_MIN, INT_MAX};
  // The bound keeps count + 1 from overflowing and from repeating INT_MAX. A count of 3 gives -1,
  // INT_MIN, INT_MAX, 3 and 4; a negative count gives just the first three.
  if (count >= 0 && count < INT_MAX - 1) indices.insert(indices.end(), {count, count + 1});
  return indices;
}

// "" when a and b are the one text (a null or the same pointer); else how
// they differ.
std::string TextDifference(const char* a, const char* b) {
  // Covers two nulls as well. Equal characters at different addresses are still reported below,
  // because the forms are expected to hand out the same stored text.
  if (a == b) return "";
  if (a != nullptr && b != nullptr && std::strcmp(a, b) == 0) {
    return Quoted(a) + " twice, at two addresses";
  }
  return Quoted(a) + " against " + Quoted(b);
}

// A text in a dump.
std::string DumpText(const char* text) {
  // The quotes keep a text that reads null apart from a null pointer.
  return text == nullptr ? "null" : '"' + EscapeControls(text) + '"';
}

// ---------------------------------------------------------------- words

struct TextGetter {
  const char* name;
  // The overloads by number of indices. The type of each member selects which overload a name such
  // as &KAVRO::GetWord stands for in the table below.
  const char* (*one)(int);
  const char* (*two)(int, int);
  const char* (*three)(int, int, int);
};
// The order matters: WordLine prints texts 0, 1 and 2 as word, pos and ne, and Expected uses the
// same positions for the first three array calls.
const TextGetter kTextGetters[] = {
    {"GetWord", &KAVRO::GetWord, &KAVRO::GetWord, &KAVRO::GetWord},
    {"GetPOS", &KAVRO::GetPOS, &KAVRO::GetPOS, &KAVRO::GetPOS},
    {"GetNE", &KAVRO::GetNE, &KAVRO::GetNE, &KAVRO::GetNE},
};
// Must equal the number of rows above, since it sizes WordValues::texts and bounds the loops over
// the table.
constexpr int kTexts = 3;

const char* Get(const TextGetter& getter, const Address& x) {
  return AtWord(x, [&](auto... i) {
    // A plain if would not compile, as every branch would be built for each number of indices.
    if constexpr (sizeof...(i) == 1) {
      return getter.one(i...);
    } else if constexpr (sizeof...(i) == 2) {
      return getter.two(i...);
    } else {
      return getter.three(i...);
    }
  });
}

// Everything the interface says of one word, read through one address.
struct WordValues {
  const char* texts[kTexts];  // as kTextGetters
  int sense_status;
  SensePair sense;  // {null, null} unless sense_status is 0
  int parse_status;
  ParsePair parse;  // {0, null} unless parse_status is 0
  int argument_count;
  int arguments_status;
  // Types and spans run in parallel and end up argument_count long, or empty when that count is
  // zero, negative or above kMostArguments.
  std::vector<const char*> types;
  std::vector<ArgSpan> spans;
};

// Reads the word at x, a word of a sentence of `words` words. With checks,
// also what one address alone shows: a failed pair getter leaves the record,
// heads and spans lie in the sentence, the argument array fills exactly its
// count and refuses another.
WordValues ReadWord(const Address& x, int words, Problems* checks) {
  WordValues v;
  for (int k = 0; k < kTexts; ++k) v.texts[k] = Get(kTextGetters[k], x);

  v.sense = {kUntouched, kUntouched};
  v.sense_status = AtWord(x, [&](auto... i) { return KAVRO::GetWSD(v.sense, i...); });
  if (v.sense_status != 0) {
    if (checks && (v.sense.first != kUntouched || v.sense.second != kUntouched)) {
      checks->Add(Named(x), ": GetWSD fails but writes the record");
    }
    // A failed read ends as nulls whatever the getter wrote, so the forms compare on a fixed
    // value. CheckArrays therefore also expects null in the sense arrays for such a word.
    v.sense = {nullptr, nullptr};
  } else if (checks && v.sense.first == nullptr) {
    checks->Add(Named(x), ": GetWSD gives 0 without a tag");
  }

  v.parse = kUntouchedParse;
  v.parse_status = AtWord(x, [&](auto... i) { return KAVRO::GetParse(v.parse, i...); });
  if (v.parse_status != 0) {
    if (checks && !IsUntouched(v.parse)) {
      checks->Add(Named(x), ": GetParse fails but writes the record");
    }
    // CheckArrays expects this same pair, head 0 and no label, in the parse array's slot for a
    // word without a parse.
    v.parse = {0, nullptr};
  } else if (checks && (v.parse.first < -1 || v.parse.first >= words)) {
    // -1 is allowed as a head that is no word, so a sentence of 5 words accepts -1 to 4.
    checks->Add(Named(x), ": head ", v.parse.first, " in a sentence of ", words, " words");
  }

  v.argument_count = AtWord(x, [](auto... i) { return KAVRO::CountPredArgToWord(i...); });
  // Stays 0 when no fill is made, so words without arguments compare equal in every form.
  v.arguments_status = 0;
  const int count = v.argument_count;
  if (checks && (count < 0 || count > kMostArguments)) {
    checks->Add(Named(x), ": CountPredArgToWord gives ", count);
  }
  // Returns before a negative or huge count can size the vectors; the report above is made only
  // when checks are on.
  if (count <= 0 || count > kMostArguments) return v;
  // Spare slots past the count, which the fill must leave alone.
  v.types.assign(count + 2, kUntouched);
  // Two spare slots, because the trial with count + 1 may use slot count and is then checked at
  // slot count + 1.
  v.spans.assign(count + 2, ArgSpan{kUntouchedIndex, kUntouchedIndex});
  const auto fill = [&](int wanted) {
    return AtWord(x, [&](auto... i) {
      return KAVRO::_GetPredArgToWord(v.types.data(), v.spans.data(), wanted, i...);
    });
  };
  if (checks) {
    // A word with 2 arguments is tried with 3 and with 1. These trials come before the real fill,
    // so nothing they write ends up in the result.
    for (int wrong : {count + 1, count - 1}) {
      if (fill(wrong) == 0) {
        checks->Add(Named(x), ": _GetPredArgToWord takes a count of ", wrong, " for ", count);
      }
      // Slot wrong is the first one beyond what the call was offered, so it must still carry its
      // mark even if the call was accepted.
      if (!IsUntouched(v.types[wrong]) || v.spans[wrong].first != kUntouchedIndex) {
        checks->Add(Named(x), ": _GetPredArgToWord writes past a count of ", wrong);
      }
      // Sets the marks again, since a wrong count that was accepted may have filled slots and
      // would spoil the next test.
      std::fill(v.types.begin(), v.types.end(), kUntouched);
      std::fill(v.spans.begin(), v.spans.end(), ArgSpan{kUntouchedIndex, kUntouchedIndex});
    }
  }
  // This fill supplies the values that are returned, with or without checks.
  v.arguments_status = fill(count);
  if (checks) {
    if (v.arguments_status != 0) {
      checks->Add(Named(x), ": _GetPredArgToWord gives status ", v.arguments_status);
    }
    if (!IsUntouched(v.types[count]) || v.spans[count].first != kUntouchedIndex) {
      checks->Add(Named(x), ": _GetPredArgToWord writes past its count");
    }
    for (int j = 0; j < count; ++j) {
      const ArgSpan& span = v.spans[j];
      // Both ends are part of the span: in a sentence of 5 words, 4-4 passes and 4-5 is reported.
      if (span.first < 0 || span.first > span.second || span.second >= words) {
        checks->Add(Named(x), ": argument ", j, " spans ", span.first, "-", span.second,
                    " in a sentence of ", words, " words");
      }
    }
  }
  // Drops the spare slots, so that CompareForms and WordLine can loop over types.size().
  v.types.resize(count);
  v.spans.resize(count);
  return v;
}

// What other, read at x, says that the (w) form's values do not.
void CompareForms(const WordValues& w, const WordValues& other, const Address& x,
                  Problems& problems) {
  for (int k = 0; k < kTexts; ++k) {
    if (const std::string d = TextDifference(other.texts[k], w.texts[k]); !d.empty()) {
      problems.Add(kTextGetters[k].name, Named(x), " against (w): ", d);
    }
  }
  if (other.sense_status != w.sense_status) {
    problems.Add("GetWSD", Named(x), " gives status ", other.sense_status, ", (w) ",
                 w.sense_status);
  }
  // Two failed reads both hold nulls and agree here; a failure on one side alone shows up as a
  // text difference besides the status line.
  for (const auto& [mine, theirs] : {std::pair(other.sense.first, w.sense.first),
                                     std::pair(other.sense.second, w.sense.second)}) {
    if (const std::string d = TextDifference(mine, theirs); !d.empty()) {
      problems.Add("GetWSD", Named(x), " against (w): ", d);
    }
  }
  if (other.parse_status != w.parse_status || other.parse.first != w.parse.first) {
    problems.Add("GetParse", Named(x), " gives ", other.parse_status, " head ", other.parse.first,
                 ", (w) ", w.parse_status, " head ", w.parse.first);
  }
  if (const std::string d = TextDifference(other.parse.second, w.parse.second); !d.empty()) {
    problems.Add("GetParse", Named(x), " label against (w): ", d);
  }
  if (other.argument_count != w.argument_count || other.arguments_status != w.arguments_status) {
    problems.Add("CountPredArgToWord", Named(x), " gives ", other.argument_count, ", (w) ",
                 w.argument_count);
    // With different counts the vectors differ in length, and the loop below would index past the
    // shorter one.
    return;
  }
  for (size_t j = 0; j < w.types.size(); ++j) {
    if (const std::string d = TextDifference(other.types[j], w.types[j]); !d.empty()) {
      problems.Add("_GetPredArgToWord", Named(x), " type ", j, " against (w): ", d);
    }
    if (other.spans[j].first != w.spans[j].first || other.spans[j].second != w.spans[j].second) {
      problems.Add("_GetPredArgToWord", Named(x), " span ", j, " is ", other.spans[j].first, "-",
                   other.spans[j].second, ", (w) ", w.spans[j].first, "-", w.spans[j].second);
    }
  }
}

// An address that names no word gives nothing, whatever the call.
void CheckNoWord(const Address& x, Problems& problems) {
  for (const TextGetter& getter : kTextGetters) {
    if (const char* text = Get(getter, x)) {
      problems.Add(getter.name, Named(x), " gives ", Quoted(text));
    }
  }
  SensePair sense{kUntouched, kUntouched};
  // The call stands on the left of the ||, so it has already run when the marks are looked at.
  if (AtWord(x, [&](auto... i) { return KAVRO::GetWSD(sense, i...); }) == 0 ||
      sense.first != kUntouched || sense.second != kUntouched) {
    problems.Add("GetWSD", Named(x), " succeeds or writes the record");
  }
  ParsePair parse = kUntouchedParse;
  if (AtWord(x, [&](auto... i) { return KAVRO::GetParse(parse, i...); }) == 0 ||
      !IsUntouched(parse)) {
    problems.Add("GetParse", Named(x), " succeeds or writes the record");
  }
  // Any count but 0 is reported, a negative one included.
  if (const int count = AtWord(x, [](auto... i) { return KAVRO::CountPredArgToWord(i...); })) {
    problems.Add("CountPredArgToWord", Named(x), " gives ", count);
  }
  // One slot is offered and the second is a guard. The test looks at the guard alone, so a refused
  // call may still write the slot it was offered.
  const char* types[2] = {kUntouched, kUntouched};
  ArgSpan spans[2] = {{kUntouchedIndex, kUntouchedIndex}, {kUntouchedIndex, kUntouchedIndex}};
  if (AtWord(x, [&](auto... i) { return KAVRO::_GetPredArgToWord(types, spans, 1, i...); }) == 0 ||
      !IsUntouched(types[1]) || spans[1].first != kUntouchedIndex) {
    problems.Add("_GetPredArgToWord", Named(x), " succeeds or writes past its count");
  }
}

// ---------------------------------------------------------------- sentences

template <typename Slot>
struct ArrayCall {
  const char* name;
  // Takes the array, its count and then the sentence, here by (s) and below by (p, s).
  int (*by_s)(Slot*, int, int);
  int (*by_ps)(Slot*, int, int, int);
};
// Expected goes by row number: the first three rows follow kTextGetters, row 3 holds sense tags
// and row 4 their explanations. A new or moved row needs a matching change there.
const ArrayCall<const char*> kTextArrays[] = {
    {"_GetWordsFromSentence", &KAVRO::_GetWordsFromSentence, &KAVRO::_GetWordsFromSentence},
    {"_GetPOSsFromSentence", &KAVRO::_GetPOSsFromSentence, &KAVRO::_GetPOSsFromSentence},
    {"_GetNEsFromSentence", &KAVRO::_GetNEsFromSentence, &KAVRO::_GetNEsFromSentence},
    {"_GetWSDsFromSentence", &KAVRO::_GetWSDsFromSentence, &KAVRO::_GetWSDsFromSentence},
    {"_GetWSDExplainsFromSentence", &KAVRO::_GetWSDExplainsFromSentence,
     &KAVRO::_GetWSDExplainsFromSentence},
};
// Kept apart from the table above because its slots are pairs and not texts.
const ArrayCall<ParsePair> kParseArray = {"_GetParsesFromSentence", &KAVRO::_GetParsesFromSentence,
                                          &KAVRO::_GetParsesFromSentence};

// What each slot of a text array holds: the single getter's text.
const char* Expected(int array, const WordValues& word) {
  switch (array) {
    case 3:
      return word.sense.first;
    case 4:
      return word.sense.second;
    default:
      // Valid for rows 0 to 2 only, as texts has kTexts entries.
      return word.texts[array];
  }
}

// Passes the call's status through. A size other than 1 is taken as (p, s), so a word's
// three-index address does not belong here.
template <typename Slot>
int Fill(const ArrayCall<Slot>& call, Slot* slots, int count, const Address& sentence) {
  return sentence.size == 1 ? call.by_s(slots, count, sentence.a)
                            : call.by_ps(slots, count, sentence.a, sentence.b);
}

// Counts other than the sentence's own are refused, and never overrun.
template <typename Slot>
void CheckWrongCounts(const ArrayCall<Slot>& call, const Address& sentence, int words,
                      Slot untouched, Problems& problems) {
  // A sentence of 4 words is tried with 5 and 3, an empty one with 1 alone, since -1 gets its own
  // test below.
  for (int count : {words + 1, words - 1}) {
    if (count < 0) continue;
    // One slot more than the count offered, to hold the mark that shows an overrun.
    std::vector<Slot> slots(count + 1, untouched);
    if (Fill(call, slots.data(), count, sentence) == 0) {
      problems.Add(call.name, Named(sentence), " takes a count of ", count, " for ", words,
                   " words");
    }
    if (!IsUntouched(slots[count])) {
      problems.Add(call.name, Named(sentence), " writes past a count of ", count);
    }
  }
  // A real slot backs the count of -1, so a write to the start of the array is seen.
  Slot slot = untouched;
  if (Fill(call, &slot, -1, sentence) == 0 || !IsUntouched(slot)) {
    problems.Add(call.name, Named(sentence), " takes a count of -1");
  }
  // Skipped for an empty sentence, where there is no slot to fill. Slot is spelled out because it
  // cannot be deduced from nullptr.
  if (words > 0 && Fill<Slot>(call, nullptr, words, sentence) == 0) {
    problems.Add(call.name, Named(sentence), " takes a null array");
  }
}

// The array forms of a sentence against its words read one by one.
void CheckArrays(const Address& sentence, const std::vector<WordValues>& words,
                 Problems& problems) {
  // The number of words Walk read, which is below the sentence's own count when Walk had to cap
  // it.
  const int n = static_cast<int>(words.size());
  for (int k = 0; k < static_cast<int>(std::size(kTextArrays)); ++k) {
    const ArrayCall<const char*>& call = kTextArrays[k];
    // The extra slot is the guard, and it gives even an empty sentence a real array to pass.
    std::vector<const char*> slots(n + 1, kUntouched);
    if (const int status = Fill(call, slots.data(), n, sentence); status != 0) {
      problems.Add(call.name, Named(sentence), " gives status ", status);
    }
    if (!IsUntouched(slots[n])) problems.Add(call.name, Named(sentence), " writes past its count");
    // Runs even after a failed fill; slots left unwritten still hold their mark and are reported
    // one by one.
    for (int i = 0; i < n; ++i) {
      if (const std::string d = TextDifference(slots[i], Expected(k, words[i])); !d.empty()) {
        problems.Add(call.name, Named(sentence), " slot ", i, " against the word's own: ", d);
      }
    }
    CheckWrongCounts(call, sentence, n, kUntouched, problems);
  }
  std::vector<ParsePair> slots(n + 1, kUntouchedParse);
  if (const int status = Fill(kParseArray, slots.data(), n, sentence); status != 0) {
    problems.Add(kParseArray.name, Named(sentence), " gives status ", status);
  }
  if (!IsUntouched(slots[n])) {
    problems.Add(kParseArray.name, Named(sentence), " writes past its count");
  }
  for (int i = 0; i < n; ++i) {
    const ParsePair& parse = words[i].parse;
    if (slots[i].first != parse.first || !TextDifference(slots[i].second, parse.second).empty()) {
      // The label part is empty when only the heads differ: slot 2 with head 5 against 4 reads
      // "slot 2 is 5/, GetParse 4".
      problems.Add(kParseArray.name, Named(sentence), " slot ", i, " is ", slots[i].first, "/",
                   TextDifference(slots[i].second, parse.second), ", GetParse ", parse.first);
    }
  }
  CheckWrongCounts(kParseArray, sentence, n, kUntouchedParse, problems);
}

// An address that names no sentence gives nothing, whatever the call.
void CheckNoSentence(const Address& sentence, Problems& problems) {
  const char* text = sentence.size == 1 ? KAVRO::GetSentence(sentence.a)
                                        : KAVRO::GetSentence(sentence.a, sentence.b);
  if (text != nullptr) problems.Add("GetSentence", Named(sentence), " gives ", Quoted(text));
  const int words = sentence.size == 1 ? KAVRO::CountWordInSentence(sentence.a)
                                       : KAVRO::CountWordInSentence(sentence.a, sentence.b);
  if (words != 0) problems.Add("CountWordInSentence", Named(sentence), " gives ", words);
  // Generic in both arguments, so one lambda serves text and parse arrays; the type of untouched
  // decides the type of the slots.
  const auto refused = [&](const auto& call, auto untouched) {
    // 0 must be refused here as well: it would be the right count for an empty sentence, but this
    // address names no sentence.
    for (int count : {0, 1}) {
      decltype(untouched) slots[2] = {untouched, untouched};
      // slots[count] is the first slot beyond the offer, 0 or 1, so two slots are enough for both
      // rounds.
      if (Fill(call, slots, count, sentence) == 0 || !IsUntouched(slots[count])) {
        problems.Add(call.name, Named(sentence), " takes a count of ", count);
      }
    }
  };
  for (const ArrayCall<const char*>& call : kTextArrays) refused(call, kUntouched);
  refused(kParseArray, kUntouchedParse);
}

// ---------------------------------------------------------------- the walk

std::string WordLine(int w, const WordValues& v, unsigned columns) {
  // The word itself is printed whatever the columns; the other values depend on their bits. With
  // kPos alone a line has the word and its pos.
  std::string line = "  w" + std::to_string(w) + " " + DumpText(v.texts[0]);
  if (columns & kPos) line += " pos=" + DumpText(v.texts[1]);
  if (columns & kNe) line += " ne=" + DumpText(v.texts[2]);
  if (columns & kSense) {
    line += " sense=";
    // A lone dash marks a getter that failed, while a getter that succeeds with a null text prints
    // null.
    line += v.sense_status == 0 ? DumpText(v.sense.first) + "/" + DumpText(v.sense.second) : "-";
  }
  if (columns & kParse) {
    line += " head=";
    line +=
        v.parse_status == 0 ? std::to_string(v.parse.first) + "/" + DumpText(v.parse.second) : "-";
  }
  if (columns & kArguments) {
    // The count comes first, then one type:first-last item per argument, such as 1 "A0":0-2.
    line += " args=" + std::to_string(v.argument_count);
    for (size_t j = 0; j < v.types.size(); ++j) {
      line += " " + DumpText(v.types[j]) + ":" + std::to_string(v.spans[j].first) + "-" +
              std::to_string(v.spans[j].second);
    }
  }
  return line + "\n";
}

// The dump of the chosen columns; with problems, every check on the way.
std::string Walk(unsigned columns, Problems* problems) {
  const int paragraphs = KAVRO::CountParagraphInDocument();
  const int sentences = KAVRO::CountSentenceInDocument();
  const int words = KAVRO::CountWordInDocument();
  std::string dump = "document paragraphs=" + std::to_string(paragraphs) +
                     " sentences=" + std::to_string(sentences) + " words=" + std::to_string(words) +
                     "\n";
  if (problems) {
    // Reported but not fatal: the loops below do not run on a negative count.
    if (paragraphs < 0 || sentences < 0 || words < 0) problems->Add("a negative count");
    for (int p : Outside(paragraphs)) {
      if (const char* text = KAVRO::GetParagraph(p)) {
        problems->Add("GetParagraph(", p, ") gives ", Quoted(text));
      }
      if (const int count = KAVRO::CountSentenceInParagraph(p)) {
        problems->Add("CountSentenceInParagraph(", p, ") gives ", count);
      }
      // Inside a paragraph that does not exist, even sentence 0 and word 0 must give nothing.
      CheckNoSentence({2, p, 0, 0}, *problems);
      CheckNoWord({3, p, 0, 0}, *problems);
    }
    for (int s : Outside(sentences)) {
      CheckNoSentence({1, s, 0, 0}, *problems);
      CheckNoWord({2, s, 0, 0}, *problems);
    }
    // These are document-wide word indices, so the first one past the end is the document's word
    // count.
    for (int w : Outside(words)) CheckNoWord({1, w, 0, 0}, *problems);
  }

  int s = 0;  // the document-wide index of sentence j of paragraph p
  int w = 0;  // and of word i of that sentence
  for (int p = 0; p < paragraphs; ++p) {
    const char* paragraph = KAVRO::GetParagraph(p);
    const int in_paragraph = KAVRO::CountSentenceInParagraph(p);
    dump += "p" + std::to_string(p) + " sentences=" + std::to_string(in_paragraph) + " " +
            DumpText(paragraph) + "\n";
    if (problems) {
      problems->At("paragraph " + std::to_string(p) + ": ");
      if (paragraph == nullptr) problems->Add("no text");
      // The paragraph is a real one here, so this tests the bounds of its own sentences and not
      // those of the document.
      for (int j : Outside(in_paragraph)) {
        CheckNoSentence({2, p, j, 0}, *problems);
        CheckNoWord({3, p, j, 0}, *problems);
      }
    }
    // Also bounded by the document's count, so that GetSentence(s) is not asked for an index past
    // it.
    for (int j = 0; j < in_paragraph && s < sentences; ++j, ++s) {
      const char* sentence = KAVRO::GetSentence(s);
      const int n = KAVRO::CountWordInSentence(s);
      dump += " s" + std::to_string(s) + " words=" + std::to_string(n) + " " + DumpText(sentence) +
              "\n";
      const std::string where = "sentence " + std::to_string(s) + " (p" + std::to_string(p) + ",s" +
                                std::to_string(j) + ")";
      if (problems) {
        problems->At(where + ": ");
        if (sentence == nullptr) problems->Add("no text");
        if (const std::string d = TextDifference(KAVRO::GetSentence(p, j), sentence); !d.empty()) {
          problems->Add("GetSentence(p,s) against (s): ", d);
        }
        if (KAVRO::CountWordInSentence(p, j) != n) {
          problems->Add("CountWordInSentence(p,s) gives ", KAVRO::CountWordInSentence(p, j),
                        ", (s) ", n);
        }
        if (n < 0 || n > words - w) problems->Add(n, " words, past the document's");
        // Word n of this sentence must give nothing, even when the document goes on with another
        // sentence.
        for (int i : Outside(n)) {
          CheckNoWord({2, s, i, 0}, *problems);
          CheckNoWord({3, p, j, i}, *problems);
        }
      }
      // Caps the walk at the words the document has left: with words = 10, w = 8 and n = 5, two
      // are read. The inner max keeps the upper bound from dropping below 0, as std::clamp needs
      // its low bound not above its high one.
      const int walked = std::clamp(n, 0, std::max(0, words - w));
      std::vector<WordValues> values;
      for (int i = 0; i < walked; ++i, ++w) {
        // Heads and spans are checked against n, the sentence's own count, and not against the
        // capped number of words read.
        values.push_back(ReadWord({1, w, 0, 0}, n, problems));
        dump += WordLine(w, values.back(), columns);
        // The dump line is already written, and the loop's step still advances i and w.
        if (!problems) continue;
        problems->At(where + " word " + std::to_string(i) + ": ");
        if (values.back().texts[0] == nullptr) problems->Add("GetWord(", w, ") gives no text");
        // w, (s, i) and (p, j, i) name the same word here, which relies on the running indices
        // being in step with the nested ones.
        for (const Address& x : {Address{2, s, i, 0}, Address{3, p, j, i}}) {
          // The other forms are read with checks on too, so their handling of records and spare
          // slots is tested and not just their values.
          CompareForms(values.back(), ReadWord(x, n, problems), x, *problems);
        }
      }
      if (problems) {
        // The word loop left a word's prefix behind, so the sentence's is set again before the
        // array checks.
        problems->At(where + ": ");
        CheckArrays({1, s, 0, 0}, values, *problems);
        CheckArrays({2, p, j, 0}, values, *problems);
      }
    }
  }
  if (problems) {
    // Clears the prefix, as the totals belong to no single sentence.
    problems->At("");
    if (s != sentences) {
      problems->Add("paragraphs hold ", s, " sentences, the document ", sentences);
    }
    // w has counted the words walked, so sentences that hold fewer words than the document claims
    // show up here.
    if (w != words) problems->Add("sentences hold ", w, " words, the document ", words);
  }
  return dump;
}

}  // namespace

// The null pointer skips the comparisons and the calls at addresses out of range, so each word is
// read once, by its (w) form.
std::string DumpDocument(unsigned columns) { return Walk(columns, nullptr); }

InterfaceWalk WalkInterface() {
  Problems problems;
  // The checks add nothing to the dump, so its format is that of DumpDocument(kEveryColumn).
  std::string dump = Walk(kEveryColumn, &problems);
  return {std::move(dump), problems.str()};
}

}  // namespace quorl::testing
