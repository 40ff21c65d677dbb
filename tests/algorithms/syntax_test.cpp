// The entity tagger, dependency parser and role labeler: invariants over
// generated sentences and parses, and known answers on hand-tagged sentences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <climits>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/algorithms/dependency_parser.h"
#include "engine/algorithms/entity_tagger.h"
#include "engine/algorithms/labels.h"
#include "engine/algorithms/role_labeler.h"
#include "tests/support/sentence_invariants.h"

namespace quorl {
namespace {

// Words that owns the texts its TaggedWords view.
class Sentence {
 public:
  Sentence() = default;
  // Copying is off because words_ holds views into this object's own texts_. A memberwise copy
  // would go on viewing the source's strings and dangle once the source is gone.
  Sentence(const Sentence&) = delete;
  Sentence& operator=(const Sentence&) = delete;

  // From "word/tag word/tag ...": the tag follows the last slash, and may be empty.
  explicit Sentence(std::string_view dump) {
    // The stream splits at whitespace, so a word in a dump cannot contain a space, and an empty
    // dump gives a sentence of no words.
    std::istringstream in{std::string(dump)};
    std::string token;
    while (in >> token) {
      // Searching from the right lets a word contain a slash: "a/b/n" gives the word "a/b" with
      // tag "n". Without a slash, rfind returns npos, substr takes the whole token as the word,
      // and the tag is empty.
      size_t slash = token.rfind('/');
      Add(token.substr(0, slash), slash == std::string::npos ? "" : token.substr(slash + 1));
    }
  }

  // Stores the text first and takes the view from the stored string, not from the parameter. A
  // short std::string may keep its characters inside the object itself, so a view of the parameter
  // could dangle after the move. For the same reason the container must not relocate its elements
  // when the tag is pushed next.
  void Add(std::string text, std::string pos) {
    texts_.push_back(std::move(text));
    std::string_view word = texts_.back();
    texts_.push_back(std::move(pos));
    words_.push_back({word, texts_.back()});
  }

  const std::vector<TaggedWord>& words() const { return words_; }
  size_t size() const { return words_.size(); }

 private:
  // Two entries per word, the text and then its tag.
  std::deque<std::string> texts_;  // a deque keeps its elements in place as it grows
  std::vector<TaggedWord> words_;
};

std::string EntityDump(const std::vector<const char*>& tags) {
  std::string out;
  for (const char* tag : tags) {
    if (!out.empty()) out += ' ';
    // A null tag is spelled out because appending a null pointer to a std::string is undefined;
    // this way it shows up as an ordinary mismatch with the expected dump.
    out += tag == nullptr ? "(null)" : tag;
  }
  return out;
}

// "张三->3:nsubj 工作->-1:root": each word with its head's index and label.
std::string ParseDump(const Sentence& sentence, const std::vector<Dependency>& parse) {
  std::string out;
  // The loop runs over the parse, not the sentence, so a parse of the wrong length changes the
  // dump. Extra entries appear without a word in front, as in "->1:obj", and lacking ones leave
  // the dump short.
  for (size_t i = 0; i < parse.size(); ++i) {
    if (!out.empty()) out += ' ';
    if (i < sentence.size()) out += std::string(sentence.words()[i].text);
    out += "->" + std::to_string(parse[i].head) + ":" +
           (parse[i].label ? Spelling(*parse[i].label) : "(none)");
  }
  return out;
}

// "工作: A0 0-0, AM-LOC 1-2; ...": every word with arguments, in order.
std::string RolesDump(const Sentence& sentence, const std::vector<std::vector<Argument>>& roles) {
  std::string out;
  // The index into the roles is also the word's index, so a non-empty entry must belong to a word
  // of the sentence. Words without arguments are skipped, which makes "" the dump both of an empty
  // sentence and of one where no word has arguments.
  for (size_t i = 0; i < roles.size(); ++i) {
    if (roles[i].empty()) continue;
    if (!out.empty()) out += "; ";
    out += std::string(sentence.words()[i].text) + ":";
    for (size_t k = 0; k < roles[i].size(); ++k) {
      // Both ends of a span are word indexes and both are included: "1-2" covers two words, "0-0"
      // covers one.
      const Argument& arg = roles[i][k];
      out += (k == 0 ? " " : ", ") + std::string(Spelling(arg.type)) + " " +
             std::to_string(arg.first) + "-" + std::to_string(arg.last);
    }
  }
  return out;
}

// A parse from "head:label head:label ...", one entry per word; a label
// that is none of ours reads as none.
std::vector<Dependency> ParseFromDump(std::string_view dump) {
  std::vector<Dependency> parse;
  std::istringstream in{std::string(dump)};
  std::string token;
  while (in >> token) {
    // The first colon ends the head, so a subtype stays in the label: "8:nmod:tmod" gives head 8
    // and the name "nmod:tmod". "1:" gives head 1 and an empty name. The head must be a number,
    // since std::stoi throws otherwise.
    size_t colon = token.find(':');
    parse.push_back({std::stoi(token.substr(0, colon)), DependencyLabelNamed(token.substr(colon + 1))});
  }
  return parse;
}

// Reproducible on every platform: only the engine's raw output is used.
class Random {
 public:
  // Gives a number from 0 to bound - 1. A bound of 0 gives 0 instead of a division by zero, but
  // that 0 is no valid index into an empty list. The standard fixes the output of mt19937 but not
  // the algorithms of its distributions, hence the plain remainder.
  size_t Below(size_t bound) { return bound == 0 ? 0 : engine_() % bound; }

 private:
  // The seed is fixed, so every new Random starts the same sequence, and a round that fails comes
  // back in the next run of the same build.
  std::mt19937 engine_{20261222u};
};

// Every tag of jieba's set, capitalised and unknown tags, and none.
const std::vector<std::string>& AllTags() {
  static const std::vector<std::string> kTags = {
      "n",   "nr",  "nr1", "nr2",  "nrj", "nrf",  "nrt",  "nrfg", "ns",   "nt",   "nz",    "nl",
      "ng",  "t",   "tg",  "s",    "f",   "v",    "vd",   "vn",   "vshi", "vyou", "vf",    "vx",
      "vi",  "vl",  "vg",  "a",    "ad",  "an",   "ag",   "al",   "b",    "z",    "r",     "rr",
      "rz",  "rzt", "rzs", "rzv",  "ry",  "ryt",  "rys",  "ryv",  "rg",   "m",    "mq",    "q",
      "qv",  "qt",  "d",   "p",    "pba", "pbei", "c",    "cc",   "u",    "uj",   "ul",    "uz",
      "ug",  "uv",  "ud",  "uzhe", "ule", "uguo", "ude1", "ude2", "ude3", "usuo", "udeng", "uyy",
      "udh", "uls", "e",   "y",    "o",   "h",    "k",    "x",    "w",    "eng",  "mg",    "yg",
      "dg",  "zg",  "Ng",  "Vg",   "i",   "l",    "j",    "g",    "",     "?",    "zz9",   "X"};
  return kTags;
}

// Malformed UTF-8: a byte that starts nothing, a character cut short, and
// 大 followed by the lead byte of a missing character.
constexpr char kStrayByte[] = "\xFF";
constexpr char kCutCharacter[] = "\xE5\xA4";
constexpr char kDaThenCut[] = "\xE5\xA4\xA7\xE5";

// A continuation byte of 一 standing alone, and 十 cut after two bytes,
// each before a time unit.
constexpr char kCutNumerals[] = "\xB8/m 年/m \xE5\x8D/m 月/m";

// Words the rules look at, and malformed text.
const std::vector<std::string>& WordPool() {
  static const std::vector<std::string> kWords = [] {
    // The empty word and the malformed ones are put in by hand; reading from the stream below
    // could not produce an empty word.
    std::vector<std::string> words = {"", kStrayByte, kCutCharacter, kDaThenCut};
    std::istringstream in(
        "的 地 得 了 着 过 所 之 被 把 将 在 于 从 和 、 ， 。 ？ ！ “ ” （ ） 《 》 … , . "
        "不 没有 别 年 月 日 号 点 时 分 秒 世纪 周 星期 半 三 十二月 三点半 周三 一点 十分 "
        "2026 １２ 〇 大学 公司 银行 委员会 医院 市 省 路 山 张 伟 王小明 北京 上海市 人民 "
        "第一 我 这 他们 喜欢 吃 苹果 很 好 慢慢 快 个 本 书 今天 里 上 吗 们 一心一意 a");
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
  }();
  return kWords;
}

// Appends length words to the sentence. Word and tag are drawn independently, so a particle can be
// tagged as a noun or a full stop as a verb, and the passes meet pairs that a real tagger would
// hardly give.
void RandomSentence(Random& random, size_t length, Sentence* sentence) {
  const std::vector<std::string>& words = WordPool();
  const std::vector<std::string>& tags = AllTags();
  for (size_t i = 0; i < length; ++i) {
    sentence->Add(words[random.Below(words.size())], tags[random.Below(tags.size())]);
  }
}

// Checks all three passes on one sentence and, when asked, the labeler on
// parses that no parser would give; returns "" or what broke.
std::string CheckAllPasses(const Sentence& sentence, Random& random, bool hostile_parses) {
  // The passes run in the order in which they depend on each other: the labeler gets the parse
  // only after TreeProblems has accepted it, so a fault reported under "roles" does not come from
  // a tree already known to be broken. The first problem ends the check, and its prefix names the
  // pass.
  const size_t n = sentence.size();
  std::string broke = testing::EntityProblems(sentence.words(), TagEntities(sentence.words()));
  if (!broke.empty()) return "entities: " + broke;
  std::vector<Dependency> parse = ParseDependencies(sentence.words());
  broke = testing::TreeProblems(sentence.words(), parse, testing::RuleParserRules());
  if (!broke.empty()) return "parse: " + broke;
  broke = testing::RoleProblems(sentence.words(), LabelRoles(sentence.words(), parse));
  if (!broke.empty()) return "roles: " + broke;
  if (!hostile_parses) return "";

  // Every label the role labeller reads, and none.
  static const std::vector<std::optional<DependencyLabel>> kLabels = {
      DependencyLabel::kNsubj, DependencyLabel::kObj,  DependencyLabel::kAdvmod,
      DependencyLabel::kDep,   DependencyLabel::kPunct, DependencyLabel::kCase,
      DependencyLabel::kConj,  std::nullopt};
  // Six parses are filled side by side, one entry per word, and a seventh is made from the first
  // after the loop. For an empty sentence the six stay empty.
  std::vector<std::vector<Dependency>> hostile(6);
  for (size_t i = 0; i < n; ++i) {
    // Ranges from -3 to n + 2, so heads fall on both sides of the valid indexes as well as inside.
    // For n = 4, Below(10) gives 0 to 9 and wild runs from -3 to 6, while the words are 0 to 3.
    int wild = static_cast<int>(random.Below(n + 6)) - 3;
    // One label per word is shared by all the parses, so for a given word they differ in the head
    // alone.
    const std::optional<DependencyLabel> label = kLabels[random.Below(kLabels.size())];
    hostile[0].push_back({wild, label});                           // anything
    // For three words the heads are 1, 2, 0: following them from any word comes back to it without
    // meeting a root. The remainder is defined because the loop body runs only when n is at least
    // 1.
    hostile[1].push_back({static_cast<int>((i + 1) % n), label});  // one big cycle
    hostile[2].push_back({static_cast<int>(i), label});            // self loops
    // Flipping the lowest bit pairs 0 with 1 and 2 with 3. With an odd n the last word has no
    // partner and its head is n, one past the end: for n = 3, word 2 points at 3.
    hostile[3].push_back({static_cast<int>(i ^ 1u), label});       // pairs of cycles
    // Reads the parser's result at every word, so that parse must have at least n entries here.
    hostile[4].push_back({parse[i].head, label});                  // a tree, wrong labels
    // Keeps the entry of every second word, so five words get three entries. These then stand for
    // words 0, 1 and 2, and the words after them have no entry.
    if (i % 2 == 0) hostile[5].push_back({wild, label});           // too short
  }
  // Starts from a copy of the first parse, so the entries within the sentence are the same and the
  // excess length is what differs.
  hostile.push_back(hostile[0]);
  // Adds five entries whose head n + 1 is itself out of range. For an empty sentence this leaves
  // five entries for no words at all.
  hostile.back().resize(n + 5, Dependency{static_cast<int>(n) + 1, DependencyLabel::kObj});  // too long
  for (size_t k = 0; k < hostile.size(); ++k) {
    // The number in the message is the position in the order above, 0 for "anything" up to 6 for
    // the one that is too long.
    broke = testing::RoleProblems(sentence.words(), LabelRoles(sentence.words(), hostile[k]));
    if (!broke.empty()) return "roles on hostile parse " + std::to_string(k) + ": " + broke;
  }
  return "";
}

// Writes the form that Sentence reads, empty words and tags included ("/n", "/"), so a random
// sentence shown by a failing test can be copied into a table of known cases.
std::string DumpOf(const Sentence& sentence) {
  std::string out;
  for (const TaggedWord& word : sentence.words()) {
    out += std::string(word.text) + "/" + std::string(word.pos) + " ";
  }
  return out;
}

// ---------------------------------------------------------------------------
// Invariants

// Entity tags nest, parses are projective trees and arguments are valid spans
// for random words with random tags, lengths 0 to 60.
TEST(SyntaxInvariantsTest, HoldOnRandomSentences) {
  // One generator serves all the rounds; made inside the loop, it would restart at the seed and
  // repeat the same sentence 2000 times.
  Random random;
  for (int round = 0; round < 2000; ++round) {
    Sentence sentence;
    RandomSentence(random, random.Below(61), &sentence);
    SCOPED_TRACE(DumpOf(sentence));
    // ASSERT ends the test at the first sentence that breaks, with its dump in the trace, instead
    // of going on through the remaining rounds.
    ASSERT_EQ(CheckAllPasses(sentence, random, true), "");
  }
}

// The same in one sentence of 100,000 words, and in long runs of one
// pattern, where a recursive or quadratic pass would fail or stall.
TEST(SyntaxInvariantsTest, HoldOnVeryLongSentences) {
  struct Case {
    const char* name;
    // The unit to repeat, in word/tag form; null asks for random words instead.
    const char* pattern;
  };
  const Case kCases[] = {
      {"random words", nullptr},
      {"nouns only: one compound chain as deep as the sentence", "书/n"},
      {"adverbs that wait for a verb that never comes", "很/d"},
      {"verbs that take the verb before them", "吃/v 苹果/n"},
      {"relative clauses", "买/v 的/uj 书/n"},
      {"modifiers and nouns", "三/m 本/q 红/a 书/n 和/c"},
      {"clauses", "他/r 来/v ，/x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new generator for each case makes its input independent of the cases before it, so rows
    // can be added or reordered without changing the random one.
    Random random;
    Sentence sentence;
    if (c.pattern == nullptr) {
      RandomSentence(random, 100000, &sentence);
    } else {
      Sentence unit(c.pattern);
      // Whole units are appended, so the length may pass 100,000 by less than one unit: a pattern
      // of three words ends at 100,002. The unit is a sentence of its own, so adding to the long
      // one does not disturb the words being read.
      while (sentence.size() < 100000) {
        for (const TaggedWord& word : unit.words()) {
          sentence.Add(std::string(word.text), std::string(word.pos));
        }
      }
    }
    // The hostile parses are tried on the random words alone; the repeated patterns go through the
    // three passes once each.
    EXPECT_EQ(CheckAllPasses(sentence, random, c.pattern == nullptr), "");
  }
}

// ---------------------------------------------------------------------------
// Known answers

struct KnownCase {
  const char* name;
  // In the word/tag form that Sentence reads.
  const char* input;
  // The whole dump of the result, from EntityDump or ParseDump according to the test, so a missing
  // or surplus word fails as well as a wrong one.
  const char* expected;
};

// Entities from tags, suffix words and dates.
TEST(EntityTaggerTest, KnownSentences) {
  // B-, I- and E- open, continue and close an entity of several words, S- is an entity of one
  // word, and O is a word outside. Several rows come in pairs that mark where a rule stops: 李宁 公司
  // is one organisation, but 朋友 公司 has no proper noun and stays O O; 张 joins 伟 but not the verb 说;
  // 三 个 is no time because 个 is no time unit. Keep both sides of such a pair when a rule changes.
  const KnownCase kCases[] = {
      // Tags alone
      {"person, organisation", "张三/nr 在/p 北京大学/nt 工作/v", "S-PER O S-ORG O"},
      {"place", "他/r 去/v 广州/ns", "O O S-LOC"},
      {"two names stay apart", "王五/nr 赵六/nr", "S-PER S-PER"},
      {"surname joins a split given name", "张/nr 伟/ng 来/v", "B-PER E-PER O"},
      {"surname does not join a verb", "张/nr 说/v", "S-PER O"},
      {"other proper nouns are no entity", "汉语/nz", "O"},
      // Suffix words
      {"organisation ending in a suffix", "上海市/ns 人民/n 医院/n", "B-ORG I-ORG E-ORG"},
      {"ordinal inside a name", "北京市/ns 第一/m 人民/n 医院/n", "B-ORG I-ORG I-ORG E-ORG"},
      {"places join under the last suffix", "浙江省/ns 杭州市/ns 西湖区/ns", "B-LOC I-LOC E-LOC"},
      {"place ending in a suffix", "长安/ns 街/n", "B-LOC E-LOC"},
      {"name starts at the first proper noun", "附属/b 中山/ns 医院/n", "O B-ORG E-ORG"},
      {"person name before a suffix", "李宁/nr 公司/n", "B-ORG E-ORG"},
      {"person and organisation side by side", "张三/nr 北京大学/nt", "S-PER S-ORG"},
      {"no proper noun, no name", "朋友/n 公司/n", "O O"},
      {"a suffix word alone", "公司/n", "O"},
      {"no suffix at the end", "北京/ns 大学生/n", "S-LOC O"},
      // Dates and times
      {"date over several words", "2026/m 年/m 12/m 月/m 22/m 日/m 开会/v",
       "B-TIME I-TIME I-TIME I-TIME I-TIME E-TIME O"},
      {"date in one word", "2026年12月22日/m", "S-TIME"},
      {"full-width digits", "１/x ２/x 月/m ５/x 日/m", "B-TIME I-TIME I-TIME I-TIME E-TIME"},
      {"Chinese numerals split apart", "二/m 〇/x 二/m 六年/m", "B-TIME I-TIME I-TIME E-TIME"},
      {"time words run together", "今天/t 下午/t 三点半/m 见面/v", "B-TIME I-TIME E-TIME O"},
      {"hour and half", "３/x 点/m 半/m", "B-TIME I-TIME E-TIME"},
      {"week day in two words", "周/n 三/m", "B-TIME E-TIME"},
      {"decade", "九十年代/m", "S-TIME"},
      {"numeral before a time word led by a unit", "12/m 月底/t", "B-TIME E-TIME"},
      {"counted numeral before a unit", "等/v 了/ul 两个/m 小时/n", "O O B-TIME E-TIME"},
      {"a little, very: not times", "好/a 一点/m 十分/m", "O O O"},
      {"numbers without a unit", "三/m 个/q 苹果/n", "O O O"},
      {"a date breaks a name", "北京/ns 2026年/m 公司/n", "S-LOC S-TIME O"},
      // Degenerate
      {"empty sentence", "", ""},
      {"untagged words", "北京/ 公司/", "O O"},
      {"broken characters are not numerals", kCutNumerals, "O O O O"},
  };
  for (const KnownCase& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.input);
    Sentence sentence(c.input);
    // EXPECT lets the rows after a failing one run too; the trace gives the row's name and input.
    EXPECT_EQ(EntityDump(TagEntities(sentence.words())), c.expected);
  }
}

// Heads and labels of the rule-based parse.
TEST(DependencyParserTest, KnownSentences) {
  // Heads are indexes from 0, and -1 marks the root. In the first row 在 has head 2, so it hangs on
  // 北京大学, which in turn hangs on 工作 at 3. The rows with 的 depend on each other's limits: 买 的 书 很 好
  // makes 买 a dependent of 书 and leaves 好 as root, while in 能 取得 这样 的 成绩 the verb 取得 already has
  // something between it and 的, so it stays the object of 能 and 这样 goes to 成绩.
  const KnownCase kCases[] = {
      {"subject, prepositional phrase, verb", "张三/nr 在/p 北京大学/nt 工作/v",
       "张三->3:nsubj 在->2:case 北京大学->3:dep 工作->-1:root"},
      {"object, aspect particle, full stop", "李明/nr 去/v 了/ul 上海/ns 。/x",
       "李明->1:nsubj 去->-1:root 了->1:aux 上海->1:obj 。->1:punct"},
      {"negation, verb as object, conjoined nouns", "我/r 不/d 喜欢/v 吃/v 苹果/n 和/c 香蕉/n",
       "我->2:nsubj 不->2:advmod 喜欢->-1:root 吃->2:obj 苹果->3:obj 和->6:cc 香蕉->4:conj"},
      {"numeral, classifier, adjective", "我/r 有/v 三/m 本/q 红/a 书/n",
       "我->1:nsubj 有->-1:root 三->3:nummod 本->5:clf 红->5:amod 书->1:obj"},
      {"compound nouns", "去/v 上海市/ns 人民/n 医院/n",
       "去->-1:root 上海市->2:compound 人民->3:compound 医院->0:obj"},
      {"preposition takes the whole noun phrase", "在/p 北京市/ns 第一/m 医院/n 工作/v",
       "在->3:case 北京市->3:compound 第一->3:nummod 医院->4:dep 工作->-1:root"},
      {"的 phrase as subject of an adjective", "我们/r 的/uj 老师/n 很/d 好/a",
       "我们->2:dep 的->0:mark 老师->4:nsubj 很->4:advmod 好->-1:root"},
      {"relative clause is not the root", "我/r 买/v 的/uj 书/n 很/d 好/a",
       "我->1:nsubj 买->3:dep 的->1:mark 书->5:nsubj 很->5:advmod 好->-1:root"},
      {"relative clause after the main verb", "他/r 喜欢/v 吃/v 的/uj 东西/n",
       "他->1:nsubj 喜欢->-1:root 吃->4:dep 的->2:mark 东西->1:obj"},
      {"a verb with an object before 的 stays in its clause",
       "我们/r 能/v 取得/v 这样/r 的/uj 成绩/n",
       "我们->1:nsubj 能->-1:root 取得->1:obj 这样->5:dep 的->3:mark 成绩->2:obj"},
      {"是 stays the root before a 的 phrase", "他/r 是/v 我/r 的/uj 朋友/n",
       "他->1:nsubj 是->-1:root 我->4:dep 的->2:mark 朋友->1:obj"},
      {"地 and 得", "他/r 慢慢/d 地/uv 说/v 得/ud 很快/d",
       "他->3:nsubj 慢慢->3:advmod 地->1:mark 说->-1:root 得->3:mark 很快->3:advmod"},
      {"把 phrase and localizer", "他/r 把/p 书/n 放在/v 桌子/n 上/f",
       "他->3:nsubj 把->2:case 书->3:obj 放在->-1:root 桌子->3:obj 上->4:case"},
      {"passive", "他/r 被/p 老师/n 批评/v 了/ul",
       "他->3:nsubj 被->2:case 老师->3:dep 批评->-1:root 了->3:aux"},
      {"time word and localizer phrase before the verb", "学生/n 今天/t 在/p 教室/n 里/f 上课/v",
       "学生->5:nsubj 今天->5:dep 在->3:case 教室->5:dep 里->3:case 上课->-1:root"},
      {"enumeration comma and 和", "吃/v 苹果/n 、/x 香蕉/n 和/c 梨/n",
       "吃->-1:root 苹果->0:obj 、->3:punct 香蕉->1:conj 和->5:cc 梨->3:conj"},
      {"conjoined subjects", "张三/nr 和/c 李四/nr 来/v",
       "张三->3:nsubj 和->2:cc 李四->0:conj 来->-1:root"},
      {"没有 before a verb negates it", "他/r 没有/v 来/v",
       "他->2:nsubj 没有->2:advmod 来->-1:root"},
      {"two clauses", "他/r 工作/v ，/x 但是/c 我/r 不/d 去/v 。/x",
       "他->1:nsubj 工作->-1:root ，->1:punct 但是->1:cc 我->6:nsubj 不->6:advmod 去->1:conj "
       "。->1:punct"},
      {"a verbless first clause", "今天/t ，/x 我/r 去/v",
       "今天->3:dep ，->3:punct 我->3:nsubj 去->-1:root"},
      {"question particle", "你/r 吃饭/v 了/ul 吗/y ？/x",
       "你->1:nsubj 吃饭->-1:root 了->1:aux 吗->1:aux ？->1:punct"},
      {"quotes", "“/x 书/n ”/x 是/v 好/a 的/uj",
       "“->1:punct 书->3:nsubj ”->1:punct 是->-1:root 好->3:obj 的->4:mark"},
      {"vn is a noun unless it is the predicate", "经济/n 发展/vn 很/d 快/a",
       "经济->1:compound 发展->3:nsubj 很->3:advmod 快->-1:root"},
      {"vn as the only predicate", "张三/nr 在/p 北京/ns 工作/vn",
       "张三->3:nsubj 在->2:case 北京->3:dep 工作->-1:root"},
      {"no verb: the noun phrase's head", "浙江省/ns 杭州市/ns 西湖区/ns",
       "浙江省->1:compound 杭州市->2:compound 西湖区->-1:root"},
      {"date", "2026/m 年/m 12/m 月/m", "2026->1:nummod 年->2:compound 12->3:nummod 月->-1:root"},
      {"unknown tags by their first letter", "他/rr 已经/dg 离开/vx 了/ule",
       "他->2:nsubj 已经->2:advmod 离开->-1:root 了->2:aux"},
      {"only punctuation", "，/x 。/x", "，->-1:root 。->0:punct"},
      {"one untagged word", "东西/", "东西->-1:root"},
  };
  for (const KnownCase& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.input);
    Sentence sentence(c.input);
    // Tags and words go straight from the table to the parser, so the entity tagger has no part in
    // these answers.
    EXPECT_EQ(ParseDump(sentence, ParseDependencies(sentence.words())), c.expected);
  }
}

// Arguments of each verb over hand-made parses in UD labels, one row per
// line of the labeller's table.
TEST(RoleLabelerTest, KnownSentences) {
  struct Case {
    const char* name;
    const char* input;
    // One head:label entry per word of the input, in the same order, with heads counted from 0.
    // Writing the parse by hand reaches labels such as obl and nmod:tmod, which none of the
    // parser's expected answers above contain.
    const char* parse;
    const char* expected;
  };
  // An argument covers the words below its head. In the date row 年, 月 and 22 hang on 日 at 5, and
  // 2026 and 12 below them, so AM-TMP is 0-5; the comma at 6 hangs on the verb and stays out.
  // Passive marking swaps the roles: with 被 on 人, the subject 他 of 拿 becomes A1 and 人 becomes A0.
  // As 书 with 把 is also A1, one verb can have the same role twice.
  const Case kCases[] = {
      {"subject, and obl with a place preposition", "张三/nr 在/p 北京大学/nt 工作/v",
       "3:nsubj 2:case 3:obl -1:root", "工作: A0 0-0, AM-LOC 1-2"},
      {"nmod:tmod over a date, subject, object",
       "2026/m 年/m 12/m 月/m 22/m 日/m ，/x 李明/nr 去/v 了/ul 上海市/ns 人民/n 医院/n",
       "1:nummod 5:nmod 3:nummod 5:nmod 5:nummod 8:nmod:tmod 8:punct 8:nsubj -1:root 8:aux "
       "12:nmod 12:nmod 8:obj",
       "去: AM-TMP 0-5, A0 7-7, A1 10-12"},
      {"obl:tmod", "他/r 昨天/t 来/v", "2:nsubj 2:obl:tmod -1:root", "来: A0 0-0, AM-TMP 1-1"},
      {"obl over a time word", "他/r 在/p 明天/t 出发/v", "3:nsubj 2:case 3:obl -1:root",
       "出发: A0 0-0, AM-TMP 1-2"},
      {"negating advmod, xcomp as A1", "我/r 不/d 喜欢/v 吃/v 苹果/n",
       "2:nsubj 2:advmod -1:root 2:xcomp 3:obj", "喜欢: A0 0-0, AM-NEG 1-1, A1 3-4; 吃: A1 4-4"},
      {"ccomp as A1, csubj as A0", "学习/v 使/v 我/r 快乐/a",
       "1:csubj -1:root 1:obj 1:ccomp", "使: A0 0-0, A1 2-2, A1 3-3"},
      {"manner with 地", "他/r 慢慢/d 地/uv 走进/v 了/ul 中国银行/nt",
       "3:nsubj 3:advmod 1:mark -1:root 3:aux 3:obj", "走进: A0 0-0, AM-MNR 1-2, A1 5-5"},
      {"manner adverb by tag", "他/r 认真/ad 学习/v", "2:nsubj 2:advmod -1:root",
       "学习: A0 0-0, AM-MNR 1-1"},
      {"advmod after 得", "他/r 说/v 得/ud 很快/d", "1:nsubj -1:root 1:mark 1:advmod",
       "说: A0 0-0, AM-MNR 3-3"},
      {"other advmod", "他/r 也/d 来/v", "2:nsubj 2:advmod -1:root", "来: A0 0-0, AM-ADV 1-1"},
      {"nsubj:pass and obl:agent", "他/r 被/p 老师/n 批评/v 了/ul",
       "3:nsubj:pass 2:case 3:obl:agent -1:root 3:aux", "批评: A1 0-0, A0 1-2"},
      {"nsubj of a verb with aux:pass is A1", "他/r 被/p 批评/v 了/ul",
       "2:nsubj 2:aux:pass -1:root 2:aux", "批评: A1 0-0"},
      {"obl:patient, obl with a localizer", "他/r 把/p 书/n 放在/v 桌子/n 上/f",
       "3:nsubj 2:case 3:obl:patient -1:root 3:obl 4:case", "放在: A0 0-0, A1 1-2, AM-LOC 4-5"},
      {"obl marked by 把 or 被 without a subtype", "他/r 把/p 书/n 被/p 人/n 拿/v",
       "5:nsubj 2:case 5:obl 4:case 5:obl -1:root", "拿: A1 0-0, A1 1-2, A0 3-4"},
      {"iobj", "他/r 给/v 我/r 一/m 本/q 书/n", "1:nsubj -1:root 1:iobj 4:nummod 5:clf 1:obj",
       "给: A0 0-0, A2 2-2, A1 3-5"},
      {"other obl", "他/r 对/p 我/r 笑/v", "3:nsubj 2:case 3:obl -1:root",
       "笑: A0 0-0, AM-ADV 1-2"},
      {"dep read as obl when it is a time, a place or marked, else no role",
       "他/r 昨天/t 在/p 家/n 对/p 我/r 笑/v 一下/m",
       "6:nsubj 6:dep 3:case 6:dep 5:case 6:dep -1:root 6:dep",
       "笑: A0 0-0, AM-TMP 1-1, AM-LOC 2-3, AM-ADV 4-5"},
      {"a coverb of place heading a clause", "局/n 在/p 北京/ns 发布/v 数据/n",
       "3:nsubj 3:advcl 1:obj -1:root 3:obj", "发布: A0 0-0, AM-LOC 1-2, A1 4-4"},
      {"punctuation at a span's edges is the clause's", "今天/t ，/x 他/r 来/v",
       "3:nmod:tmod 0:punct 3:nsubj -1:root", "来: AM-TMP 0-0, A0 2-2"},
      {"labels without a role", "他/r 说/v ，/x 我/r 来/v 了/ul",
       "1:nsubj -1:root 1:punct 4:nsubj 1:parataxis 4:discourse", "说: A0 0-0; 来: A0 3-3"},
      {"no verb, no arguments", "我们/r 的/uj 老师/n 很/d 好/a",
       "2:nmod 0:case 4:nsubj 4:advmod -1:root", ""},
      {"empty sentence", "", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.input + " | " + c.parse);
    Sentence sentence(c.input);
    std::vector<Dependency> parse = ParseFromDump(c.parse);
    // Roles are computed from the table's parse, so a change in the rule parser cannot alter these
    // answers.
    EXPECT_EQ(RolesDump(sentence, LabelRoles(sentence.words(), parse)), c.expected);
  }
}

// Parses as a saved document might hold them: spans get cut, bad heads ignored.
TEST(RoleLabelerTest, UntrustedParses) {
  struct Case {
    const char* name;
    const char* input;
    const char* parse;
    const char* expected;
  };
  // In the first row 书 hangs on 我, so the subject's words run from 0 to 2 around the verb at 1;
  // the span is cut to 0-0. In the second, 报 at 3 stretches the subject to 0-3 around 看 at 2,
  // which leaves 0-1. The object 书 at 1 lies inside that and nothing of it is left, so it gives no
  // A1. In the cycle row 我 and 书 point at each other, neither reaches 看, and the result is empty.
  const Case kCases[] = {
      {"a subtree around the predicate loses the predicate's side", "我/r 看/v 书/n",
       "1:nsubj -1:root 0:dep", "看: A0 0-0"},
      {"a span overlapping an earlier one is cut, or dropped when nothing is left",
       "我/r 书/n 看/v 报/n 吗/y", "2:nsubj 2:obj -1:root 0:dep 2:punct", "看: A0 0-1"},
      {"a head out of range counts as none", "我/r 看/v 书/n", "1:nsubj -1:root 7:obj",
       "看: A0 0-0"},
      {"a head at its own word counts as none", "我/r 看/v 书/n", "1:nsubj 1:root 2:obj",
       "看: A0 0-0"},
      {"a parse shorter than the sentence", "我/r 看/v 书/n", "1:nsubj -1:root", "看: A0 0-0"},
      {"a parse longer than the sentence", "我/r 看/v", "1:nsubj -1:root 0:obj 1:obj",
       "看: A0 0-0"},
      {"a cycle beside the predicate", "我/r 书/n 看/v", "1:dep 0:dep -1:root", ""},
      {"labels outside the set give nothing", "我/r 看/v 书/n", "1:xyz -1:root 1:", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.input + " | " + c.parse);
    Sentence sentence(c.input);
    std::vector<Dependency> parse = ParseFromDump(c.parse);
    // The same comparison as for well-formed parses: bad entries must cost their own arguments and
    // leave the sound ones, such as A0 0-0, in place.
    EXPECT_EQ(RolesDump(sentence, LabelRoles(sentence.words(), parse)), c.expected);
  }
}

TEST(RoleLabelerTest, AWordOutsideTheSentenceTakesNoArguments) {
  Sentence sentence("我/r 看/v 书/n");
  std::vector<Dependency> parse = ParseFromDump("1:nsubj -1:root 1:obj");
  const RoleLabeler labeler(sentence.words(), parse);
  std::vector<Argument> arguments;
  // The control case: 看 has a subject and an object, so the labeler does find arguments here, and
  // the empty results below are due to the index alone.
  labeler.ArgumentsOf(1, &arguments);
  EXPECT_EQ(arguments.size(), 2u);
  // The words are 0 to 2, so -1 and 3 lie just outside, and the two int limits would expose a
  // range check that does arithmetic on the index before comparing it.
  for (int w : {-1, 3, INT_MIN, INT_MAX}) {
    // Puts one argument in beforehand; with an empty vector, a call that returned without touching
    // it would pass as well.
    arguments.assign(1, Argument{RoleType::kA0, 0, 0});
    labeler.ArgumentsOf(w, &arguments);
    EXPECT_TRUE(arguments.empty()) << w;  // emptied, not left as it was
  }
}

}  // namespace
}  // namespace quorl
