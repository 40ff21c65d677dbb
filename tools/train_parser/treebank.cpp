/*
 * Turns treebank files into in-memory sentences for a parser trainer and aligns them with what the
 * program's own segmenter and character network produce. The readers build parallel per-word
 * arrays with heads as zero-based indices and -1 for the root. SentenceText rebuilds the raw text
 * with byte offsets, and the tag and segment projections use those offsets to match words with
 * lexicon tokens. RunNetwork works on code points instead and stores its results per character in
 * the same sentences. Sentences must be read before any other step, since the rest relies on words
 * and the arrays beside it having equal length.
 */
#include "tools/train_parser/treebank.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/encoding.h"
#include "engine/parser/arc_scorer.h"

namespace quorl {
namespace {

// Keeps empty fields, so column positions hold: "a\t\tb" gives three fields, and even an empty
// line gives one.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

// Accepts exactly one root and no cycles. An empty list has no root and so is rejected.
bool IsTree(const std::vector<int>& heads) {
  const int n = static_cast<int>(heads.size());
  int roots = 0;
  for (int w = 0; w < n; ++w) {
    if (heads[w] == -1) ++roots;
    // The range check must finish for all words before the walk below, which indexes heads without
    // checking.
    if (heads[w] < -1 || heads[w] >= n || heads[w] == w) return false;
  }
  if (roots != 1) return false;
  // Every chain must reach the root within n steps.
  for (int w = 0; w < n; ++w) {
    int k = w;
    // A chain without repeats reaches -1 in at most n steps, so more means a cycle. With heads {1,
    // 0, -1}, word 0 bounces between 0 and 1 until steps passes 3.
    for (int steps = 0; k != -1; ++steps) {
      if (steps > n) return false;
      k = heads[k];
    }
  }
  return true;
}

// For every byte of text, the index of the segment holding it, or -1.
std::vector<int> SegmentOfByte(const std::vector<Token>& tokens, size_t size) {
  std::vector<int> of(size, -1);
  for (size_t t = 0; t < tokens.size(); ++t) {
    // The bound on size keeps a token that runs past the text from writing outside the array.
    // Where tokens overlap, the later one wins.
    for (uint32_t b = tokens[t].begin; b < tokens[t].begin + tokens[t].length && b < size; ++b) {
      of[b] = static_cast<int>(t);
    }
  }
  return of;
}

}  // namespace

// Appends to sentences and stops at the first error, so sentences finished before the error stay
// in the output.
bool ReadConllu(const std::string& path, std::vector<TreebankSentence>* sentences,
                std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot read the file";
    return false;
  }
  TreebankSentence sentence;
  std::string line;
  int line_number = 0;
  // Closes the current sentence at a blank line or at end of file. Repeated blank lines do nothing
  // because an empty sentence is skipped.
  auto finish = [&]() -> bool {
    if (sentence.words.empty()) return true;
    if (!IsTree(sentence.heads)) {
      *error = path + ":" + std::to_string(line_number) + ": the sentence is not a tree";
      return false;
    }
    sentences->push_back(std::move(sentence));
    sentence = TreebankSentence();
    return true;
  };
  while (std::getline(in, line)) {
    ++line_number;
    // With Windows line endings a blank line would otherwise hold "\r" and fail to end the
    // sentence.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      if (!finish()) return false;
      continue;
    }
    if (line[0] == '#') continue;
    std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 10) {
      *error = path + ":" + std::to_string(line_number) + ": expected ten columns";
      return false;
    }
    // Ids such as "3-4" (multiword range) or "3.1" (empty node) are not words of the tree.
    // Skipping them keeps the ids of the remaining words consecutive.
    if (fields[0].find_first_of("-.") != std::string::npos) continue;
    char* end = nullptr;
    long id = std::strtol(fields[0].c_str(), &end, 10);
    long head = std::strtol(fields[6].c_str(), &end, 10);
    // Ids must run 1, 2, 3 without gaps, because heads are later used directly as indices into
    // words.
    if (id != static_cast<long>(sentence.words.size()) + 1 || *end != '\0' || head < 0) {
      *error = path + ":" + std::to_string(line_number) + ": bad word number or head";
      return false;
    }
    sentence.words.push_back(fields[1]);
    sentence.upos.push_back(fields[3]);
    // Column values count from 1 with 0 for the root, so 0 becomes -1 and 3 becomes index 2.
    sentence.heads.push_back(static_cast<int>(head) - 1);
    sentence.labels.push_back(fields[7]);
    sentence.space_after.push_back(fields[9].find("SpaceAfter=No") == std::string::npos);
  }
  return finish();
}

// Needs only the first two columns, and fills the rest with placeholders to keep the arrays
// parallel. Every head is -1, so a sentence of several words is not a tree and its heads carry no
// syntax.
bool ReadWordsOnly(const std::string& path, std::vector<TreebankSentence>* sentences,
                   std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot read the file";
    return false;
  }
  TreebankSentence sentence;
  std::string line;
  int line_number = 0;
  auto finish = [&]() {
    if (sentence.words.empty()) return;
    sentence.heads.assign(sentence.words.size(), -1);
    sentence.labels.assign(sentence.words.size(), "dep");
    sentence.upos.assign(sentence.words.size(), "X");
    // No spaces, so SentenceText joins the words directly.
    sentence.space_after.assign(sentence.words.size(), false);
    sentences->push_back(std::move(sentence));
    sentence = TreebankSentence();
  };
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      finish();
      continue;
    }
    if (line[0] == '#') continue;
    std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() < 2 || fields[1].empty()) {
      *error = path + ":" + std::to_string(line_number) + ": expected an index and a word";
      return false;
    }
    sentence.words.push_back(fields[1]);
  }
  finish();
  return true;
}

// Offsets are in bytes, not characters. Words "ab" and "c" with a space between give "ab c" and
// begins {0, 3}; no space follows the last word.
std::string SentenceText(const TreebankSentence& sentence, std::vector<size_t>* word_begins) {
  std::string text;
  word_begins->clear();
  for (size_t w = 0; w < sentence.words.size(); ++w) {
    word_begins->push_back(text.size());
    text += sentence.words[w];
    if (w + 1 < sentence.words.size() && sentence.space_after[w]) text += ' ';
  }
  return text;
}

// Rewrites labels and some part-of-speech tags in place. Each word takes at most one branch,
// chosen by its label on entry, so a label produced here is not mapped again.
void HarmoniseWithGsd(TreebankSentence* s) {
  static const char* const kLinking[] = {"也", "而", "但", "亦", "并", "却", "但是", "并且", "则"};
  for (size_t w = 0; w < s->words.size(); ++w) {
    std::string& label = s->labels[w];
    const int head = s->heads[w];
    // The head's tag is read as it stands now: a head earlier in the sentence may already have
    // been changed to SCONJ.
    const std::string head_upos = head >= 0 ? s->upos[head] : "";
    if (label == "compound" && (s->upos[w] == "NOUN" || s->upos[w] == "PROPN" ||
                                s->upos[w] == "PRON") &&
        (head_upos == "NOUN" || head_upos == "PROPN")) {
      label = "nmod";
    } else if (label == "case:loc") {
      label = "case";
    } else if (label == "mark:prt") {
      label = "mark";
      if (s->upos[w] == "ADV") s->upos[w] = "SCONJ";
    } else if (label == "mark:rel") {
      s->upos[w] = "SCONJ";
    } else if (label == "obl:tmod") {
      label = "nmod:tmod";
    } else if (label == "compound:vv" || label == "compound:dir" || label == "compound:vo") {
      label = "compound";
    } else if (label == "obj:periph") {
      label = "obj";
    } else if (label == "advmod:df") {
      label = "advmod";
    } else if (label == "advmod") {
      for (const char* word : kLinking) {
        if (s->words[w] == word) {
          label = "mark";
          s->upos[w] = "SCONJ";
        }
      }
    }
  }
}

// Gives each word the tag of the lexicon segment that covers its last byte, or "x" if none does. A
// word split into two segments therefore takes the tag of the second.
void ProjectTags(const Lexicon& lexicon, TreebankSentence* sentence) {
  std::vector<size_t> begins;
  const std::string text = SentenceText(*sentence, &begins);
  const std::vector<Token> tokens = lexicon.Segment(text, Encoding::kUtf8);
  const std::vector<int> of = SegmentOfByte(tokens, text.size());
  sentence->tags.assign(sentence->words.size(), "x");
  for (size_t w = 0; w < sentence->words.size(); ++w) {
    if (sentence->words[w].empty()) continue;
    int t = of[begins[w] + sentence->words[w].size() - 1];
    if (t >= 0) sentence->tags[w] = tokens[t].pos;
  }
}

// Recasts the gold tree over the lexicon's segments, one node per segment. Returns false when no
// valid tree results; view may then be partly filled and must not be used.
bool SegmenterView(const Lexicon& lexicon, const TreebankSentence& gold, TreebankSentence* view) {
  std::vector<size_t> begins;
  const std::string text = SentenceText(gold, &begins);
  const std::vector<Token> tokens = lexicon.Segment(text, Encoding::kUtf8);
  const std::vector<int> of = SegmentOfByte(tokens, text.size());
  const int n = static_cast<int>(gold.words.size());
  std::vector<int> segment_of_word(n, -1);
  for (int w = 0; w < n; ++w) {
    if (gold.words[w].empty()) return false;
    // A word belongs to the segment holding its last byte, so a segment may own several words or
    // none.
    segment_of_word[w] = of[begins[w] + gold.words[w].size() - 1];
    if (segment_of_word[w] < 0) return false;
  }
  const int m = static_cast<int>(tokens.size());
  *view = TreebankSentence();
  // -2 marks a head not yet set; IsTree would reject it. The "compound" label stays only on
  // segments that are pieces of a word.
  view->heads.assign(m, -2);
  view->labels.assign(m, "compound");
  view->upos.assign(m, "X");
  for (int t = 0; t < m; ++t) {
    view->words.push_back(text.substr(tokens[t].begin, tokens[t].length));
    view->tags.push_back(tokens[t].pos);
    size_t end = tokens[t].begin + tokens[t].length;
    view->space_after.push_back(end < text.size() && text[end] == ' ');
  }
  // The gold word of each segment nearest the top: the root, else one whose
  // head lies in another segment.
  std::vector<int> top(m, -1);
  for (int w = 0; w < n; ++w) {
    const int t = segment_of_word[w];
    const int h = gold.heads[w];
    if (h == -1) {
      top[t] = w;
    } else if (segment_of_word[h] != t && (top[t] < 0 || gold.heads[top[t]] != -1)) {
      // The first word with an outside head wins, but a root found later still replaces it through
      // the branch above.
      if (top[t] < 0) top[t] = w;
    }
  }
  for (int t = 0; t < m; ++t) {
    if (top[t] >= 0) {
      const int w = top[t];
      view->heads[t] = gold.heads[w] == -1 ? -1 : segment_of_word[gold.heads[w]];
      view->labels[t] = gold.labels[w];
      view->upos[t] = gold.upos[w];
      continue;
    }
    // A segment that ends inside a gold word (or owns only words headed
    // within it) hangs on the segment that holds that word's end.
    int word = -1;
    for (int w = 0; w < n && word < 0; ++w) {
      if (begins[w] <= tokens[t].begin && tokens[t].begin < begins[w] + gold.words[w].size()) {
        word = w;
      }
    }
    // A segment starting outside every word, such as on a space, or one that would be its own
    // head, makes the sentence unusable. Normally, a six-byte word cut into segments 0 and 1
    // belongs to 1, so segment 0 hangs on 1.
    if (word < 0 || segment_of_word[word] == t) return false;
    view->heads[t] = segment_of_word[word];
    view->upos[t] = gold.upos[word];
  }
  // Merging words can create a cycle in a sound tree. With heads {2, 3, 1, -1} and words 0 and 1
  // in one segment, that segment points to word 2's segment, which points back.
  return IsTree(view->heads);
}

// Passing no layer bits fetches labels alone and leaves any stored states untouched.
bool LabelCharacters(const LexicalNetwork& network, const std::vector<TreebankSentence*>& sentences) {
  return RunNetwork(network, sentences, 0);
}

// Fills char_labels, plus the states chosen by the bits in layers. On failure, sentences of
// earlier batches keep their new results.
bool RunNetwork(const LexicalNetwork& network, const std::vector<TreebankSentence*>& sentences,
                uint32_t layers) {
  constexpr size_t kBatch = 256;
  constexpr size_t kWidth = LexicalNetwork::kStateWidth;
  NetworkRequest request;
  request.states = (layers & kLastLayer) != 0;
  request.first_states = (layers & kFirstLayer) != 0;
  std::vector<std::u32string> texts;
  NetworkOutput output;
  for (size_t first = 0; first < sentences.size(); first += kBatch) {
    // The last batch may be short: 600 sentences run as 256, 256 and 88.
    const size_t count = std::min(kBatch, sentences.size() - first);
    texts.assign(count, std::u32string());
    for (size_t k = 0; k < count; ++k) {
      for (const std::string& word : sentences[first + k]->words) {
        for (size_t pos = 0; pos < word.size();) {
          char32_t cp;
          pos += DecodeChar(word, pos, Encoding::kUtf8, &cp);
          // An undecodable character becomes U+FFFD, not dropped, so it still has its own label.
          // Words are joined without spaces here, so character positions differ from those in
          // SentenceText.
          texts[k].push_back(cp == kInvalidChar ? 0xFFFD : cp);
        }
      }
    }
    // The views point into texts, which must stay unchanged until the run ends.
    std::vector<std::u32string_view> views(texts.begin(), texts.end());
    if (network.RunWith(network::BaselineKernels(), views, request, &output) != Status::kOk) {
      return false;
    }
    for (size_t k = 0; k < count; ++k) {
      TreebankSentence& s = *sentences[first + k];
      // Offsets count characters across the batch. States hold kWidth values per character, so
      // characters 3 to 5 start at value 3 * kWidth.
      const size_t begin = output.offsets[k], end = output.offsets[k + 1];
      s.char_labels.assign(output.labels.begin() + begin, output.labels.begin() + end);
      if (request.states) {
        s.char_states.assign(output.states.begin() + begin * kWidth,
                             output.states.begin() + end * kWidth);
      }
      if (request.first_states) {
        s.char_first_states.assign(output.first_states.begin() + begin * kWidth,
                                   output.first_states.begin() + end * kWidth);
      }
    }
  }
  return true;
}

}  // namespace quorl
