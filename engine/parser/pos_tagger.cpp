/*
 * Tags a sentence from left to right in one greedy pass: each word's features are scored against
 * the weights, the best tag is taken, and that choice feeds the features of the next two words.
 * Earlier choices aren't revisited. The features read the network attributes, so those must be set
 * in the ParserInput before tagging; the parser's own tag field isn't read, and SetOwnTags can
 * fill it from the result.
 */
#include "engine/parser/pos_tagger.h"

#include <algorithm>

#include "engine/parser/feature_hash.h"

namespace quorl {
namespace {

// The added 5000 keeps these template ids apart from the parser's, which start at 101.
inline uint64_t F(uint64_t id, uint64_t a, uint64_t b = 0, uint64_t c = 0) {
  return HashMix(HashMix(HashMix(id + 5000, a), b), c) | 1;
}

}  // namespace

// Reads tags at i - 1 and i - 2 alone, so the rest of the vector may still be unfilled.
void ExtractTaggerFeatures(const ParserInput& input, int i, const std::vector<uint8_t>& tags,
                           uint64_t* out) {
  const int n = static_cast<int>(input.tokens.size());
  // Neighbours off the sentence read as 1 before its start and 2 past its end.
  auto tok = [&](int k, uint32_t ParserToken::*field) -> uint64_t {
    return k < 0 ? 1 : k >= n ? 2 : input.tokens[k].*field;
  };
  auto W = [&](int k) { return tok(k, &ParserToken::word); };
  auto J = [&](int k) { return tok(k, &ParserToken::jieba); };
  // The shift by 10 keeps tag 0 from looking like the 1 used when there is no earlier word.
  const uint64_t p1 = i >= 1 ? tags[i - 1] + 10 : 1;
  const uint64_t p2 = i >= 2 ? tags[i - 2] + 10 : 1;
  uint64_t* f = out;
  uint64_t* const end = out + kTaggerFeatureCount;
  uint64_t id = 0;
  auto emit = [&](uint64_t a, uint64_t b = 0, uint64_t c = 0) {
    ++id;
    if (f < end) *f++ = F(id, a, b, c);
  };
  // Hashes alike for every word, so its weights act as a constant per tag.
  emit(0);  // bias
  emit(W(i)); emit(J(i)); emit(W(i), J(i));
  emit(W(i - 1)); emit(W(i + 1)); emit(J(i - 1)); emit(J(i + 1));
  emit(J(i - 1), J(i)); emit(J(i), J(i + 1)); emit(W(i - 1), W(i)); emit(W(i), W(i + 1));
  emit(tok(i, &ParserToken::first)); emit(tok(i, &ParserToken::last));
  emit(tok(i, &ParserToken::last), J(i)); emit(tok(i - 1, &ParserToken::last));
  emit(tok(i + 1, &ParserToken::first)); emit(p1); emit(p2, p1); emit(p1, W(i)); emit(p1, J(i));
  emit(tok(i, &ParserToken::shape)); emit(W(i + 2)); emit(J(i + 2)); emit(W(i - 2));
  emit(J(i - 2)); emit(J(i), J(i + 1), J(i + 2)); emit(p1, J(i), J(i + 1));
  emit(tok(i, &ParserToken::prefix)); emit(tok(i, &ParserToken::suffix));
  emit(tok(i, &ParserToken::suffix), J(i)); emit(tok(i, &ParserToken::prefix), J(i));
  emit(tok(i, &ParserToken::first), tok(i, &ParserToken::shape));
  emit(tok(i, &ParserToken::last), tok(i, &ParserToken::shape)); emit(p1, tok(i, &ParserToken::last));
  emit(tok(i - 1, &ParserToken::last), tok(i, &ParserToken::first));
  emit(tok(i, &ParserToken::last), tok(i + 1, &ParserToken::first));
  auto NF = [&](int k) { return tok(k, &ParserToken::net_first); };
  auto NL = [&](int k) { return tok(k, &ParserToken::net_last); };
  auto NB = [&](int k) { return tok(k, &ParserToken::net_bounds); };
  emit(NF(i)); emit(NL(i)); emit(NB(i)); emit(NF(i), NL(i)); emit(NL(i), J(i)); emit(NF(i), NB(i));
  emit(NL(i), W(i)); emit(NL(i - 1)); emit(NF(i + 1)); emit(NL(i - 1), NL(i), NF(i + 1));
  emit(p1, NL(i)); emit(NL(i), tok(i, &ParserToken::suffix));
  while (f < end) emit(0);
}

void TagWords(const WeightTable& weights, int tag_count, const ParserInput& input,
              std::vector<uint8_t>* tags) {
  const int n = static_cast<int>(input.tokens.size());
  // Without a tagger the caller still gets one tag per word, all 0.
  tags->assign(n, 0);
  if (tag_count <= 0) return;
  uint64_t features[kTaggerFeatureCount];
  std::vector<float> scores(tag_count);
  for (int i = 0; i < n; ++i) {
    ExtractTaggerFeatures(input, i, *tags, features);
    // Clears the sums of the previous word. If no feature adds to them, the scores tie at 0 and
    // max_element picks the first, tag 0.
    std::fill(scores.begin(), scores.end(), 0.0f);
    weights.AddScores(features, kTaggerFeatureCount, scores.data(), scores.size());
    (*tags)[i] = static_cast<uint8_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
  }
}

}  // namespace quorl
