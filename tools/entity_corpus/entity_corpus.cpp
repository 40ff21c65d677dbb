/*
 * Reads annotated sentences into character spans and scores predicted spans against them.
 * ReadGoldFile gathers the words and labels of one sentence at a time, and at its end Finish lays
 * the words over the text and turns the labels into spans. SpansOfWordTags makes spans of the same
 * form from word tags, and Score compares two such lists. A known entity type is an index below
 * kTypes; kTypes itself stands for no known type and, in Score, for the total.
 */
#include "tools/entity_corpus/entity_corpus.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>

#include "engine/core/encoding.h"

namespace quorl::entities {
namespace {

// Empty fields are kept, so that column numbers stay right: "a", two tabs and "b" give "a", "" and
// "b".
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

size_t TypeIndex(const std::string& name) {
  if (name == "PER") return 0;
  if (name == "LOC") return 1;
  if (name == "ORG") return 2;
  return kTypes;
}

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }

// One element per decoded character, so that an index into the result is a character offset, as
// spans need, and not a byte offset.
std::u32string Chars(const std::string& text) {
  std::u32string out;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += DecodeChar(text, pos, Encoding::kUtf8, &cp);
    out.push_back(cp);
  }
  return out;
}

// Places the words in the text and turns their IOB2 labels into spans.
bool Finish(const std::string& text, const std::vector<std::string>& words,
            const std::vector<std::string>& labels, GoldSentence* out) {
  const std::u32string chars = Chars(text);
  size_t at = 0;
  size_t open_type = kTypes, open_begin = 0, open_end = 0;
  out->text = text;
  out->gold.clear();
  // Does nothing when no span is open, so any branch may call it.
  auto close = [&]() {
    if (open_type < kTypes) out->gold.push_back({open_begin, open_end, open_type});
    open_type = kTypes;
  };
  for (size_t w = 0; w < words.size(); ++w) {
    // Blanks before a word are skipped, except one equal to the word's own first character, so a
    // word that starts with a blank can still be found.
    const std::u32string word = Chars(words[w]);
    while (at < chars.size() && IsBlank(chars[at]) && (word.empty() || chars[at] != word[0])) ++at;
    // A word running past the end of the text compares unequal, so it fails here too.
    if (chars.compare(at, word.size(), word) != 0) return false;
    const size_t begin = at, end = at + word.size();
    at = end;
    const std::string& label = labels[w];
    if (label == "O") {
      close();
    } else if (label.size() > 2 && (label[0] == 'B' || label[0] == 'I') && label[1] == '-') {
      const size_t type = TypeIndex(label.substr(2));
      if (type == kTypes) {
        close();
        continue;
      }
      // An I- label with no open span of its type starts one, as B- does. B-LOC, I-LOC over "New
      // York" gives one span, 0 to 8; B-PER, I-LOC gives two.
      if (label[0] == 'B' || open_type != type) {
        close();
        open_type = type;
        open_begin = begin;
      }
      open_end = end;
    } else {
      return false;
    }
  }
  close();
  return true;
}

// "SpaceAfter=No|ner=B-PER" gives "B-PER"; without a ner= item the word counts as outside any
// entity.
std::string NerOf(const std::string& misc) {
  std::istringstream in(misc);
  std::string item;
  while (std::getline(in, item, '|')) {
    if (item.rfind("ner=", 0) == 0) return item.substr(4);
  }
  return "O";
}

}  // namespace

bool ReadGoldFile(const std::string& path, std::vector<GoldSentence>* sentences, size_t* dropped,
                  std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  sentences->clear();
  *dropped = 0;
  std::string line, text;
  std::vector<std::string> words, labels;
  // Clearing text here keeps a sentence without its own "# text = " line from being matched
  // against the previous one's text.
  auto flush = [&]() {
    if (!words.empty()) {
      GoldSentence s;
      if (Finish(text, words, labels, &s)) {
        sentences->push_back(std::move(s));
      } else {
        ++*dropped;
      }
    }
    words.clear();
    labels.clear();
    text.clear();
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      flush();
      continue;
    }
    if (line[0] == '#') {
      if (line.rfind("# text = ", 0) == 0) text = line.substr(9);
      continue;
    }
    const std::vector<std::string> f = SplitTabs(line);
    if (f.size() >= 10) {
      if (f[0].find_first_of("-.") != std::string::npos) continue;  // ranges and empty nodes
      words.push_back(f[1]);
      labels.push_back(NerOf(f[9]));
    } else if (f.size() >= 3) {
      words.push_back(f[1]);
      labels.push_back(f[2]);
    } else {
      *error = path + ": a line with too few columns";
      return false;
    }
  }
  // The last sentence may end with the file instead of an empty line.
  flush();
  return true;
}

// Offsets start afresh in each sentence, so both lists must come from the same one; the counts add
// up over calls.
void Score::Add(const std::vector<Span>& gold_spans, const std::vector<Span>& predicted_spans) {
  auto key = [](const Span& s) { return std::make_tuple(s.begin, s.end, s.type); };
  for (const Span& g : gold_spans) {
    if (g.type >= kTypes) continue;
    ++gold[g.type];
    ++gold[kTypes];
  }
  for (const Span& p : predicted_spans) {
    if (p.type >= kTypes) continue;
    ++predicted[p.type];
    ++predicted[kTypes];
    for (const Span& g : gold_spans) {
      if (key(g) == key(p)) {
        ++correct[p.type];
        ++correct[kTypes];
        break;
      }
    }
  }
}

double Score::Precision(size_t type) const {
  return predicted[type] == 0 ? 0.0 : static_cast<double>(correct[type]) / predicted[type];
}
double Score::Recall(size_t type) const {
  return gold[type] == 0 ? 0.0 : static_cast<double>(correct[type]) / gold[type];
}
// With 4 gold, 5 predicted and 3 correct, precision is 0.6, recall 0.75 and F1 about 0.67.
double Score::F1(size_t type) const {
  const double p = Precision(type), r = Recall(type);
  return p + r == 0 ? 0.0 : 2 * p * r / (p + r);
}

std::vector<Span> SpansOfWordTags(const std::vector<const char*>& tags,
                                  const std::vector<uint32_t>& word_begin,
                                  const std::vector<uint32_t>& word_end) {
  std::vector<Span> spans;
  // An index of tags.size() means that no B- is waiting for its E-; an I- tag leaves it as it is.
  size_t open = tags.size();
  for (size_t w = 0; w < tags.size(); ++w) {
    const char* tag = tags[w];
    if (tag[0] == 'O' || std::strlen(tag) < 3) {
      open = tags.size();
      continue;
    }
    const size_t type = TypeIndex(tag + 2);
    if (tag[0] == 'S') {
      spans.push_back({word_begin[w], word_end[w], type});
      open = tags.size();
    } else if (tag[0] == 'B') {
      open = w;
    } else if (tag[0] == 'E' && open < tags.size()) {
      spans.push_back({word_begin[open], word_end[w], type});
      open = tags.size();
    }
  }
  return spans;
}

}  // namespace quorl::entities
