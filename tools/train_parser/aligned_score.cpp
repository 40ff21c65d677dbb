/*
 * Turns two segmentations of one sentence into byte spans, counts the words whose spans coincide,
 * and sums those counts over calls to Add, so F1 covers all added sentences together.
 */
#include "tools/train_parser/aligned_score.h"

#include <map>
#include <utility>

namespace quorl {
namespace {

// Without a colon, find gives npos and substr keeps the whole label; "nmod:poss" becomes "nmod".
std::string Universal(const std::string& label) { return label.substr(0, label.find(':')); }

}  // namespace

std::vector<SpanWord> SpanWords(const std::vector<std::string>& texts,
                                const std::vector<int>& heads,
                                const std::vector<std::string>& labels) {
  std::vector<SpanWord> words;
  size_t pos = 0;
  for (size_t w = 0; w < texts.size(); ++w) {
    size_t length = 0;
    // Skipping whitespace keeps offsets comparable between segmentations: "ab", "c" gives 0-2 and
    // 2-3, "a b c" gives 0-3.
    for (char c : texts[w]) length += c != ' ' && c != '\t' && c != '\n' && c != '\r';
    words.push_back(SpanWord{pos, pos + length, heads[w], labels[w]});
    pos += length;
  }
  return words;
}

void AlignedCounts::Add(const std::vector<SpanWord>& gold_words,
                        const std::vector<SpanWord>& system_words) {
  gold += static_cast<long>(gold_words.size());
  system += static_cast<long>(system_words.size());
  std::map<std::pair<size_t, size_t>, int> gold_at;
  for (size_t g = 0; g < gold_words.size(); ++g) {
    gold_at[{gold_words[g].begin, gold_words[g].end}] = static_cast<int>(g);
  }
  auto span = [](const std::vector<SpanWord>& words, int w) {
    // Heads are compared by span because indices shift when the segmentations differ; the root's
    // pair of maximum values matches only another root.
    return w < 0 ? std::make_pair(size_t(-1), size_t(-1))
                 : std::make_pair(words[w].begin, words[w].end);
  };
  for (size_t s = 0; s < system_words.size(); ++s) {
    auto it = gold_at.find({system_words[s].begin, system_words[s].end});
    if (it == gold_at.end()) continue;
    const SpanWord& g = gold_words[it->second];
    const SpanWord& w = system_words[s];
    ++words;
    if (span(gold_words, g.head) == span(system_words, w.head)) {
      ++uas;
      if (Universal(g.label) == Universal(w.label)) ++las;
    }
  }
}

double AlignedCounts::F1(long correct) const {
  // With 3 correct, 4 gold and 5 system words this is 600 / 9, about 66.7.
  return gold + system == 0 ? 0 : 200.0 * correct / (gold + system);
}

}  // namespace quorl
