// A scripted stand-in of the analysis library: every function of
// analysis/quorl_dll.h answers from a script the tests set up and records
// its call, so the driver's log and call order can be checked exactly.
#ifndef QUORL_TESTS_STANDIN_STANDIN_H_
#define QUORL_TESTS_STANDIN_STANDIN_H_

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// A library text: std::nullopt is returned as a null pointer.
using Text = std::optional<std::string>;

// What GetWSD writes and returns. With fill false the record is left as the
// caller passed it (the status is still returned).
struct Sense {
  int status = 0;
  Text tag;
  Text explanation;
  bool fill = true;
};

// What GetParse writes and returns; fill as for Sense.
struct Parse {
  int status = 0;
  int head = 0;
  Text relation;
  bool fill = true;
};

// One semantic argument of a word.
struct Arg {
  Text type;
  int first = 0;
  int last = 0;
};

struct Word {
  Text word;
  Text pos;
  Text ne;
  Sense sense;
  Parse parse;
  std::vector<Arg> args;
  std::optional<int> arg_count;  // CountPredArgToWord's answer instead of args.size()
  int arg_fill_status = 0;       // what _GetPredArgToWord returns
};

struct Sentence {
  Text text;
  std::vector<Word> words;
  std::optional<int> word_count;  // CountWordInSentence's answer instead of words.size()
  int fill_status = 0;            // what every _Get...FromSentence returns
};

struct Paragraph {
  Text text;
  std::vector<Sentence> sentences;
  std::optional<int> sentence_count;  // CountSentenceInParagraph's answer
};

// Document-wide indices run over the paragraphs' sentences and words in order.
struct Document {
  std::vector<Paragraph> paragraphs;
  std::optional<int> paragraph_count;  // CountParagraphInDocument's answer
  std::optional<int> sentence_count;   // CountSentenceInDocument's answer
  std::optional<int> word_count;       // CountWordInDocument's answer
};

// Shorthands for building scripts.
inline Sentence MakeSentence(Text text, std::vector<Word> words = {}) {
  Sentence sentence;
  sentence.text = std::move(text);
  sentence.words = std::move(words);
  return sentence;
}
inline Paragraph MakeParagraph(Text text, std::vector<Sentence> sentences = {}) {
  Paragraph paragraph;
  paragraph.text = std::move(text);
  paragraph.sentences = std::move(sentences);
  return paragraph;
}
inline Document MakeDocument(std::vector<Paragraph> paragraphs) {
  Document document;
  document.paragraphs = std::move(paragraphs);
  return document;
}

// The documents each way of building yields, and the statuses returned.
// ClearDOM and a failed CreateDOMFromXml leave an empty document.
//
// A process that links the stand-in (the driver run as a whole) starts with
// the statuses that QUORL_STANDIN_STATUSES names, as "key=status" pairs
// joined by commas: txt, xml, string, save, pass and main2, e.g.
// "pass=4,save=5". Reset() reads it again.
struct Script {
  Document from_txt;
  Document from_xml;
  Document from_string;
  std::map<std::string, int> xml_status;  // by path; paths not named load with xml_other_status
  int xml_other_status = 0;
  int txt_status = 0;
  int string_status = 0;
  int save_status = 0;
  int pass_status = 0;
  int main2_status = 0;
  // Called after each call is recorded, with its entry in Calls(); lets a
  // test look at the driver's log at the moment of a library call.
  std::function<void(const std::string& call)> on_call;
};

// The script the library functions follow; change it freely between calls.
Script& script();

// Sets the same document for all three ways of building.
void UseEverywhere(const Document& document);

// Restores the starting script (empty, with the statuses named by
// QUORL_STANDIN_STATUSES), an empty current document and an empty call log.
void Reset();

// Every call so far, e.g. "CreateDOMFromTxt(test.txt)", "GetWord(0,3)",
// "GetWSD(1)"; array fills show the count, then the indices:
// "_GetWordsFromSentence(3,0)". Null paths show as "(null)".
const std::vector<std::string>& Calls();
void ClearCalls();

// The calls so far that build, save or clear the document, run a pass or
// run main2, in order, as Calls() shows them.
std::vector<std::string> DocumentCalls();

}  // namespace standin

#endif  // QUORL_TESTS_STANDIN_STANDIN_H_
