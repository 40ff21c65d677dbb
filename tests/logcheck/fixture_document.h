// The documents behind the fixtures agreeing.log and ambiguous.log, as
// stand-in scripts, so that tests can check the fixtures are what the driver
// writes and plant differences through the driver itself.
#ifndef QUORL_TESTS_LOGCHECK_FIXTURE_DOCUMENT_H_
#define QUORL_TESTS_LOGCHECK_FIXTURE_DOCUMENT_H_

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/standin/standin.h"

namespace fixture_document {

constexpr char kWo[] = "\xCE\xD2";          // 我
constexpr char kAi[] = "\xB0\xAE";          // 爱
constexpr char kBeijing[] = "\xB1\xB1\xBE\xA9";  // 北京
constexpr char kPeriod[] = "\xA1\xA3";      // 。
constexpr char kTiananmen[] = "\xCC\xEC\xB0\xB2\xC3\xC5";  // 天安门
constexpr char kHen[] = "\xBA\xDC";         // 很
constexpr char kDa[] = "\xB4\xF3";          // 大
constexpr char kTa[] = "\xCB\xFB";          // 他
constexpr char kLai[] = "\xC0\xB4";         // 来
constexpr char kLe[] = "\xC1\xCB";          // 了
constexpr char kWomen[] = "\xCE\xD2\xC3\xC7";  // 我们
constexpr char kZai[] = "\xD4\xDA";         // 在
constexpr char kXuexiao[] = "\xD1\xA7\xD0\xA3";  // 学校
constexpr char kXuexi[] = "\xD1\xA7\xCF\xB0";    // 学习
constexpr char kZhongwen[] = "\xD6\xD0\xCE\xC4";  // 中文
constexpr char kHe[] = "\xBA\xCD";          // 和
constexpr char kYingwen[] = "\xD3\xA2\xCE\xC4";   // 英文

inline standin::Word MakeWord(std::string word, std::string pos, standin::Text ne,
                              standin::Text sense_tag, standin::Text explanation, int head,
                              std::string relation, std::vector<standin::Arg> args = {}) {
  standin::Word w;
  w.word = std::move(word);
  w.pos = std::move(pos);
  w.ne = std::move(ne);
  if (sense_tag) {
    w.sense.tag = std::move(sense_tag);
    w.sense.explanation = std::move(explanation);
  } else {
    w.sense.status = 1;  // no sense: the per-word getter fails, the arrays hold null
  }
  w.parse.head = head;
  w.parse.relation = std::move(relation);
  w.args = std::move(args);
  return w;
}

inline std::string Join(std::initializer_list<const char*> parts) {
  std::string out;
  for (const char* part : parts) out += part;
  return out;
}

// agreeing.log: four GBK sentences in two paragraphs, 20 words; punctuation
// has no entity and no sense, nor has the particle; three words have arguments.
inline standin::Document AgreeingDocument() {
  using standin::MakeParagraph;
  using standin::MakeSentence;
  const standin::Text none;
  const auto s0 = MakeSentence(
      Join({kWo, kAi, kBeijing, kPeriod}),
      {MakeWord(kWo, "r", "O", "wo3.1", "I, me, my", 1, "SBV"),
       MakeWord(kAi, "v", "O", "ai4.1", "to love", -1, "HED", {{"A0", 0, 0}, {"A1", 2, 2}}),
       MakeWord(kBeijing, "ns", "S-LOC", "Bei3jing1.1",
                "Beijing, capital of the People's Republic of China", 1, "VOB"),
       MakeWord(kPeriod, "x", none, none, none, 1, "WP")});
  const auto s1 = MakeSentence(
      Join({kTiananmen, kHen, kDa, kPeriod}),
      {MakeWord(kTiananmen, "ns", "S-LOC", "Tian1an1men2.1", "Tiananmen", 2, "SBV"),
       MakeWord(kHen, "d", "O", "hen3.1", "very; quite", 2, "ADV"),
       MakeWord(kDa, "a", "O", "da4.1", "big; huge; large", -1, "HED"),
       MakeWord(kPeriod, "x", none, none, none, 2, "WP")});
  const auto s2 = MakeSentence(
      Join({kTa, kLai, kLe, kPeriod}),
      {MakeWord(kTa, "r", "O", "ta1.1", "he or him", 1, "SBV"),
       MakeWord(kLai, "v", "O", "lai2.1", "to come", -1, "HED", {{"A0", 0, 0}}),
       MakeWord(kLe, "ul", "O", none, none, 1, "RAD"),
       MakeWord(kPeriod, "x", none, none, none, 1, "WP")});
  const auto s3 = MakeSentence(
      Join({kWomen, kZai, kXuexiao, kXuexi, kZhongwen, kHe, kYingwen, kPeriod}),
      {MakeWord(kWomen, "r", "O", "wo3men5.1", "we; us; ourselves; our", 3, "SBV"),
       MakeWord(kZai, "p", "O", "zai4.1", "(located) at", 3, "ADV"),
       MakeWord(kXuexiao, "n", "O", "xue2xiao4.1", "school", 1, "POB"),
       MakeWord(kXuexi, "v", "O", "xue2xi2.1", "to learn; to study", -1, "HED",
                {{"A0", 0, 0}, {"LOC", 1, 2}, {"A1", 4, 6}}),
       MakeWord(kZhongwen, "nz", "O", "Zhong1wen2.1", "Chinese language", 3, "VOB"),
       MakeWord(kHe, "c", "O", "he2.1", "and; together with", 6, "LAD"),
       MakeWord(kYingwen, "nz", "O", "Ying1wen2.1", "English (language)", 4, "COO"),
       MakeWord(kPeriod, "x", none, none, none, 3, "WP")});
  return standin::MakeDocument({MakeParagraph(*s0.text + *s1.text, {s0, s1}),
                                MakeParagraph(*s2.text + *s3.text, {s2, s3})});
}

// ambiguous.log: texts that hold the log's separators, every method agreeing.
// Sentence 0 has a word with a blank, the word "/", an entity tag with a
// blank, explanations with ", " and "> ", a relation with " | " and an
// argument type with " ^ "; sentence 1 is plain; sentence 2 has a word and
// an explanation with a newline, and its text holds a paragraph label.
inline standin::Document AmbiguousDocument() {
  using standin::MakeParagraph;
  using standin::MakeSentence;
  const standin::Text none;
  const auto s0 = MakeSentence(
      "New York // big.",
      {MakeWord("New York", "ns", "B LOC", "Niu3yue1.1", "New York", 2, "a | b"),
       MakeWord("/", "w", "O", "xie2.1", "slash, /", 0, "WP"),
       MakeWord("big", "a", "O", "da4.1", "greater> than", -1, "HED", {{"A ^ B", 0, 1}}),
       MakeWord(".", "x", none, none, none, 2, "WP")});
  const auto s1 = MakeSentence(
      Join({kTa, kLai, kLe, kPeriod}),
      {MakeWord(kTa, "r", "O", "ta1.1", "he or him", 1, "SBV"),
       MakeWord(kLai, "v", "O", "lai2.1", "to come", -1, "HED", {{"A0", 0, 0}}),
       MakeWord(kLe, "ul", "O", none, none, 1, "RAD"),
       MakeWord(kPeriod, "x", none, none, none, 1, "WP")});
  const auto s2 = MakeSentence("a\nb c\npara 0:",
                               {MakeWord("a\nb", "n", "O", "a.1", "line\nbreak", 1, "ATT"),
                                MakeWord("c", "n", "O", "c.1", "see", -1, "HED")});
  return standin::MakeDocument(
      {MakeParagraph(*s0.text + *s1.text, {s0, s1}), MakeParagraph(*s2.text, {s2})});
}

}  // namespace fixture_document

#endif  // QUORL_TESTS_LOGCHECK_FIXTURE_DOCUMENT_H_
