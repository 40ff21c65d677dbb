// Scores a parse against gold the way the CoNLL 2018 shared task did: words
// are matched by their character spans, a head is right when its span is
// the gold head's, labels are compared on their universal part, and each
// figure is an F1 over gold and system words.
#ifndef QUORL_TOOLS_TRAIN_PARSER_ALIGNED_SCORE_H_
#define QUORL_TOOLS_TRAIN_PARSER_ALIGNED_SCORE_H_

#include <string>
#include <vector>

namespace quorl {

// A word as a span of the sentence's text without whitespace, in bytes.
struct SpanWord {
  size_t begin;
  size_t end;
  int head;  // index of the head word, -1 for the root
  std::string label;
};

struct AlignedCounts {
  long gold = 0;
  long system = 0;
  long words = 0;  // matched spans
  long uas = 0;    // matched with the right head
  long las = 0;    // and the right universal label

  void Add(const std::vector<SpanWord>& gold_words, const std::vector<SpanWord>& system_words);
  // 100 * 2c / (gold + system).
  double F1(long correct) const;
};

// The span words of the given texts, laid end to end (whitespace in them
// is not counted).
std::vector<SpanWord> SpanWords(const std::vector<std::string>& texts,
                                const std::vector<int>& heads,
                                const std::vector<std::string>& labels);

}  // namespace quorl

#endif  // QUORL_TOOLS_TRAIN_PARSER_ALIGNED_SCORE_H_
