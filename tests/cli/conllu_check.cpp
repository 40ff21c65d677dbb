/*
 * Checks a CoNLL-U document and returns the first fault as "line N: ...", or an empty string when
 * there is none. Checker sends each line to one of three handlers, for comments, words and blank
 * lines. The first two gather the state of the current sentence; the blank line then checks its
 * text and tree as a whole, adds it to the summary and clears that state. The ids seen and the
 * document and paragraph counts last for the whole run, so a Checker serves one document.
 */
#include "tests/cli/conllu_check.h"

#include <algorithm>
#include <set>
#include <vector>

namespace quorl::testing {
namespace {

// The transparent comparator std::less<> lets find take a string_view without building a string.
// "_" is not in the set, so a word without a UPOS tag is a fault.
const std::set<std::string, std::less<>> kUpos = {
    "ADJ", "ADP", "ADV", "AUX", "CCONJ", "DET", "INTJ", "NOUN", "NUM",
    "PART", "PRON", "PROPN", "PUNCT", "SCONJ", "SYM", "VERB", "X"};

// Returns views into text, which must outlive them. Empty pieces are kept, so n separators give n
// + 1 pieces: "a||b" gives "a", "" and "b", and an empty text gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

// At most eight digits pass, so the std::stoi calls that follow cannot overflow. Signs, ranges
// such as "1-2" and decimals such as "1.1" are refused.
bool IsNumber(std::string_view text) {
  return !text.empty() && text.size() < 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the character. 0 stands for bytes that cannot start one:
    // continuation bytes, 0xC0 and 0xC1, and those from 0xF5 up.
    size_t length = byte < 0x80 ? 1 : byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                    : byte >= 0xF0 && byte <= 0xF4 ? 4 : 0;
    // Comes before the continuation bytes are read, so a character cut off at the end is not read
    // past the text.
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Blanks as UD's validator strips them between forms (Python's str.isspace,
// for the characters quorl could meet).
size_t BlankAt(std::string_view text, size_t at) {
  // The result is the blank's length in bytes, or 0 if none starts here, so callers use it both as
  // a test and as the distance to skip. This first check also keeps substr from throwing on a
  // position past the end.
  if (at >= text.size()) return 0;
  if (text[at] == ' ' || text[at] == '\t') return 1;
  if (text.substr(at, 3) == "\xE3\x80\x80") return 3;
  if (text.substr(at, 2) == "\xC2\xA0") return 2;
  return 0;
}

struct Word {
  // Kept for faults that show up only at the end of the sentence, when the word's own line is long
  // past.
  int line;
  // Views the document, which must stay alive during the run.
  std::string_view form;
  int head;  // -1 for "_"
  std::string_view relation;
  bool space_after;
};

class Checker {
 public:
  explicit Checker(ConlluSummary* summary) : summary_(summary) {}

  std::string Run(std::string_view document) {
    if (!ValidUtf8(document)) return "line 1: the document is not UTF-8";
    // Must come before back(), which is undefined on an empty view.
    if (document.empty()) return "line 1: the document is empty";
    if (document.back() != '\n') {
      return Fault(static_cast<int>(std::count(document.begin(), document.end(), '\n')) + 1,
                   "the last line has no line end");
    }
    std::vector<std::string_view> lines = Split(document, '\n');
    // The final line end leaves an empty piece that would otherwise be taken for one more blank
    // line.
    lines.pop_back();  // after the last line end
    for (size_t i = 0; i < lines.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      const std::string_view line = lines[i];
      std::string fault;
      if (line.empty()) {
        fault = EndSentence(number);
      } else if (line[0] == '#') {
        fault = Comment(number, line);
      } else {
        fault = WordLine(number, line);
      }
      if (!fault.empty()) return fault;
    }
    // Comments alone count too: a "# text" line followed by no words is an unfinished sentence.
    if (!words_.empty() || has_comments_) {
      return Fault(static_cast<int>(lines.size()), "the last sentence has no blank line after it");
    }
    return "";
  }

 private:
  std::string Fault(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
  }

  std::string Comment(int line, std::string_view text) {
    if (!words_.empty()) return Fault(line, "a comment among a sentence's words");
    has_comments_ = true;
    // rfind with position 0 tests for a prefix without searching further. The counts reach the
    // summary in EndSentence, once a sentence has passed.
    if (text == "# newdoc" || text.rfind("# newdoc id = ", 0) == 0) ++documents_;
    if (text == "# newpar" || text.rfind("# newpar id = ", 0) == 0) ++paragraphs_;
    if (text.rfind("# sent_id = ", 0) == 0) {
      // 12 is the length of "# sent_id = ", as 9 is that of "# text = " below.
      sent_id_ = std::string(text.substr(12));
      if (sent_id_.empty()) return Fault(line, "an empty sent_id");
    }
    if (text.rfind("# text = ", 0) == 0) {
      text_ = std::string(text.substr(9));
      has_text_ = true;
    }
    return "";
  }

  std::string WordLine(int line, std::string_view text) {
    // Counted from 0, the columns read here are 0 id, 1 form, 3 UPOS, 6 head, 7 relation and 9
    // MISC.
    const std::vector<std::string_view> columns = Split(text, '\t');
    if (columns.size() != 10) {
      return Fault(line, std::to_string(columns.size()) + " columns instead of 10");
    }
    for (std::string_view column : columns) {
      if (column.empty()) return Fault(line, "an empty column");
    }
    if (!IsNumber(columns[0])) return Fault(line, "the id '" + std::string(columns[0]) + "' is no word number");
    // Ids run from 1 without gaps, so after two words the next must be 3. CheckTree relies on this
    // to find a head by its position.
    if (std::stoi(std::string(columns[0])) != static_cast<int>(words_.size()) + 1) {
      return Fault(line, "the id " + std::string(columns[0]) + " should be " + std::to_string(words_.size() + 1));
    }
    const std::string_view form = columns[1];
    for (size_t at = 0; at < form.size(); ++at) {
      if (BlankAt(form, at) > 0) return Fault(line, "a blank in the form");
    }
    if (kUpos.find(columns[3]) == kUpos.end()) {
      return Fault(line, "'" + std::string(columns[3]) + "' is no UPOS tag");
    }
    Word word{line, form, -1, columns[7], true};
    if (columns[6] != "_") {
      if (!IsNumber(columns[6])) return Fault(line, "the head '" + std::string(columns[6]) + "' is no number");
      word.head = std::stoi(std::string(columns[6]));
      if (columns[7] == "_") return Fault(line, "a head without a relation");
      // Compares two truth values: head 0 with another relation and root with another head are
      // both faults.
      if ((word.head == 0) != (columns[7] == "root")) {
        return Fault(line, "the relation root goes with head 0, and only with it");
      }
    } else if (columns[7] != "_") {
      return Fault(line, "a relation without a head");
    }
    if (columns[9] != "_") {
      for (std::string_view item : Split(columns[9], '|')) {
        const size_t equals = item.find('=');
        // Refuses "=No", "SpaceAfter=" and an item without any equals sign, including the empty
        // one in "a=b||c=d".
        if (equals == 0 || equals == std::string_view::npos || equals + 1 == item.size()) {
          return Fault(line, "the MISC item '" + std::string(item) + "' is no Name=Value");
        }
        if (item == "SpaceAfter=No") word.space_after = false;
      }
    }
    words_.push_back(word);
    return "";
  }

  std::string EndSentence(int line) {
    if (words_.empty()) return Fault(line, "a blank line where no sentence ends");
    const int first = words_.front().line;
    if (sent_id_.empty()) return Fault(first, "the sentence has no sent_id");
    // insert reports false in second when the id is already there.
    if (!sent_ids_.insert(sent_id_).second) return Fault(first, "the sent_id " + sent_id_ + " is not unique");
    if (!has_text_) return Fault(first, "the sentence has no # text");
    if (std::string fault = CheckText(); !fault.empty()) return fault;
    if (std::string fault = CheckTree(); !fault.empty()) return fault;
    if (summary_ != nullptr) {
      ++summary_->sentences;
      summary_->words += static_cast<int>(words_.size());
    }
    // Everything that belongs to one sentence is reset; a leftover sent_id_ or has_text_ would let
    // the next sentence pass without its own.
    words_.clear();
    sent_id_.clear();
    text_.clear();
    has_text_ = false;
    has_comments_ = false;
    if (summary_ != nullptr) {
      summary_->paragraphs = paragraphs_;
      summary_->documents = documents_;
    }
    return "";
  }

  // The validator's reading of # text: each form in turn, then blanks only
  // where SpaceAfter=No is not said, then nothing left over.
  std::string CheckText() {
    std::string_view rest = text_;
    for (const Word& word : words_) {
      // substr stops at the end of # text, so a form longer than what is left compares unequal.
      if (rest.substr(0, word.form.size()) != word.form) {
        return Fault(word.line, "the form '" + std::string(word.form) + "' is not what # text has next");
      }
      rest.remove_prefix(word.form.size());
      if (!word.space_after) {
        if (BlankAt(rest, 0) > 0) return Fault(word.line, "SpaceAfter=No before a blank in # text");
      } else {
        // At the end of # text no blank is needed, so the last word may go without SpaceAfter=No.
        if (!rest.empty() && BlankAt(rest, 0) == 0) {
          return Fault(word.line, "no blank in # text after a word without SpaceAfter=No");
        }
        while (size_t blank = BlankAt(rest, 0)) rest.remove_prefix(blank);
      }
    }
    if (!rest.empty()) return Fault(words_.back().line, "# text goes on past the last form");
    return "";
  }

  std::string CheckTree() {
    const int n = static_cast<int>(words_.size());
    const int with_heads = static_cast<int>(
        std::count_if(words_.begin(), words_.end(), [](const Word& w) { return w.head >= 0; }));
    // A sentence without any heads is accepted as unparsed; one with only some of them is not.
    if (with_heads == 0) return "";
    if (with_heads != n) return Fault(words_.front().line, "some words have a head and some not");
    int roots = 0;
    for (const Word& word : words_) {
      // Must be checked for all words before the walk below, which uses heads as indexes.
      if (word.head > n) return Fault(word.line, "the head " + std::to_string(word.head) + " is past the last word");
      if (word.head == 0) ++roots;
    }
    if (roots != 1) return Fault(words_.front().line, std::to_string(roots) + " roots instead of 1");
    for (int start = 0; start < n; ++start) {
      int at = start + 1;
      for (int steps = 0; at != 0; ++steps) {
        // A path to the root passes each word at most once, so more than n steps mean a cycle.
        // With heads 0, 3, 2 the walk from word 2 goes 3, 2, 3, 2 and stops at step 4.
        if (steps > n) return Fault(words_[static_cast<size_t>(start)].line, "the word is on a cycle");
        at = words_[static_cast<size_t>(at - 1)].head;
      }
    }
    return "";
  }

  ConlluSummary* summary_;
  std::vector<Word> words_;
  std::set<std::string> sent_ids_;
  std::string sent_id_;
  std::string text_;
  bool has_text_ = false;
  bool has_comments_ = false;
  int paragraphs_ = 0;
  int documents_ = 0;
};

}  // namespace

std::string CheckConllu(std::string_view document, ConlluSummary* summary) {
  // Cleared first, so after a fault the summary holds what this document gave up to there, not
  // counts from an earlier call.
  if (summary != nullptr) *summary = ConlluSummary();
  return Checker(summary).Run(document);
}

}  // namespace quorl::testing
