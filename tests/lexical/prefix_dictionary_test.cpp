// The dictionary's prefix tree: look-ups mean what jieba's FREQ table means,
// scores are jieba's to the bit, malformed lines are reported by line, and
// the saved form restores exactly or not at all.
#include "engine/lexical/prefix_dictionary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/encoding.h"
#include "engine/lexical/binary_io.h"
#include "engine/lexical/route.h"

namespace quorl::lexical {
namespace {

std::vector<Symbol> Symbols(std::string_view utf8) {
  std::vector<Symbol> out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    i += DecodeChar(utf8, i, Encoding::kUtf8, &cp);
    out.push_back(SymbolOf(cp));
  }
  return out;
}

// "absent", "prefix", "word/TAG" (a word jieba's graph may use), or
// "line/TAG" (a line with frequency 0: a tag but no word).
std::string Describe(const PrefixDictionary& dict, const TagSet& tags, std::string_view word) {
  std::vector<Symbol> s = Symbols(word);
  PrefixDictionary::Node node = dict.Find(s.data(), s.size());
  if (node == PrefixDictionary::kNoNode) return "absent";
  std::string tag = dict.Tag(node) == kNoTag ? "" : std::string("/") + tags.Name(dict.Tag(node));
  if (dict.IsWord(node)) return "word" + tag;
  return tag.empty() ? "prefix" : "line" + tag;
}

struct Loaded {
  TagSet tags;
  PrefixDictionary dict;
};

Loaded Read(std::string_view text) {
  Loaded out;
  std::string error;
  EXPECT_EQ(PrefixDictionary::Read(text, "dict.txt", &out.tags, &out.dict, &error), Status::kOk)
      << error;
  return out;
}

constexpr char kDict[] =
    "北京 600 ns\n"
    "北京大学 200 nt\n"
    "明 0 a\n"
    "京 20 j\n"
    "好 5 a\n"
    "好 7 d\n"  // a repeated word: its last line counts, both frequencies add to the total
    "中·国 11 n\n"  // unreachable (· never enters a word block), yet counted in the total
    "c++ 3 nz\n"
    "3D 5 n\n";
constexpr double kTotal = 600 + 200 + 0 + 20 + 5 + 7 + 11 + 3 + 5;

TEST(PrefixDictionaryTest, LooksUpAsJiebasFreqTable) {
  Loaded d = Read(kDict);
  struct Case {
    const char* word;
    const char* expected;
  };
  const Case kCases[] = {
      {"北", "prefix"},         {"北京", "word/ns"}, {"北京大", "prefix"},
      {"北京大学", "word/nt"},  {"北京大学生", "absent"},
      {"明", "line/a"},         // frequency 0: never in the graph, yet tagged
      {"京", "word/j"},         {"南", "absent"},    {"好", "word/d"},
      {"中", "absent"},         {"c", "prefix"},     {"c++", "word/nz"},
      {"C++", "absent"},        {"3D", "word/n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(Describe(d.dict, d.tags, c.word), c.expected);
  }
}

TEST(PrefixDictionaryTest, ScoresAreLogFrequencyOverTheWholeTotal) {
  Loaded d = Read(kDict);
  std::vector<Symbol> good = Symbols("好"), beijing = Symbols("北京");
  PrefixDictionary::Node node = d.dict.Find(good.data(), good.size());
  EXPECT_EQ(d.dict.LogProb(node), std::log(7.0) - std::log(kTotal));
  node = d.dict.Find(beijing.data(), beijing.size());
  EXPECT_EQ(d.dict.LogProb(node), std::log(600.0) - std::log(kTotal));
  EXPECT_EQ(d.dict.UnknownLogProb(), -std::log(kTotal));
}

TEST(PrefixDictionaryTest, AcceptsWhatJiebaStripsAway) {
  Loaded d = Read("\n  北京 6 ns\r\n\n\t京 2 j \x0b\n");
  EXPECT_EQ(Describe(d.dict, d.tags, "北京"), "word/ns");
  EXPECT_EQ(Describe(d.dict, d.tags, "京"), "word/j");
}

TEST(PrefixDictionaryTest, ReportsTheFirstMalformedLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  };
  const Case kCases[] = {
      {"two fields", "北京 6 ns\n京 2\n", "dict.txt: line 2: expected \"word frequency tag\""},
      {"four fields", "北京 6 ns x\n", "dict.txt: line 1: expected \"word frequency tag\""},
      {"double space", "北京  6 ns\n", "dict.txt: line 1: expected \"word frequency tag\""},
      {"letters for a frequency", "北京 six ns\n", "dict.txt: line 1: bad frequency"},
      {"negative frequency", "北京 -6 ns\n", "dict.txt: line 1: bad frequency"},
      {"invalid UTF-8", "\xE4\xB8 6 ns\n", "dict.txt: line 1: invalid UTF-8"},
      {"empty", "", "dict.txt: no word has a frequency"},
      {"only zero frequencies", "明 0 a\n", "dict.txt: no word has a frequency"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TagSet tags;
    PrefixDictionary dict;
    std::string error;
    EXPECT_EQ(PrefixDictionary::Read(c.text, "dict.txt", &tags, &dict, &error), Status::kBadData);
    EXPECT_EQ(error, c.error);
  }
}

TEST(PrefixDictionaryTest, RestoresWhatItSavedAndNoCutOfIt) {
  Loaded d = Read(kDict);
  BinaryWriter out;
  d.dict.Save(&out);
  const std::string& bytes = out.bytes();

  PrefixDictionary restored;
  BinaryReader in(bytes);
  ASSERT_TRUE(restored.Restore(&in, d.tags.size()));
  EXPECT_TRUE(in.AtEnd());
  for (const char* word : {"北", "北京", "北京大学", "明", "京", "好", "c++", "3D", "南"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Describe(restored, d.tags, word), Describe(d.dict, d.tags, word));
  }
  std::vector<Symbol> good = Symbols("好");
  EXPECT_EQ(restored.LogProb(restored.Find(good.data(), 1)),
            d.dict.LogProb(d.dict.Find(good.data(), 1)));

  // A cut anywhere leaves an array short; a cut copy never restores. (Every
  // cut of the header, then a sample of the rest.)
  for (size_t size = 0; size < bytes.size(); size += size < 512 ? 1 : 61) {
    BinaryReader cut(std::string_view(bytes).substr(0, size));
    PrefixDictionary partial;
    EXPECT_FALSE(partial.Restore(&cut, d.tags.size())) << "cut at " << size;
  }
  // Tags it does not know make it refuse too.
  BinaryReader again(bytes);
  EXPECT_FALSE(restored.Restore(&again, 1));
}

// A random dictionary, dense and sparse in turn, against a plain map of its
// words: every prefix found with the line's tag and score, everything else
// absent, before and after a save and restore. Many words share prefixes
// and many nodes have children far apart in code, so the double array's
// placement is put to the test.
TEST(PrefixDictionaryTest, AgreesWithAPlainMapOnRandomWords) {
  std::mt19937 random(20260101);
  const std::vector<std::string> alphabet = {"的", "一", "是", "了", "我", "不", "人", "在",
                                             "他", "有", "这", "个", "上", "们", "来", "到",
                                             "龘", "齉", "a", "B", "7", "+", "_", "."};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const size_t letters = round % 2 == 0 ? 6 : alphabet.size();
    std::uniform_int_distribution<size_t> pick(0, letters - 1), length(1, 6), freq(0, 50),
        tag(0, 3);
    std::map<std::string, std::pair<uint64_t, std::string>> lines;  // the last line wins
    std::string text;
    uint64_t total = 0;
    for (int i = 0; i < 3000; ++i) {
      std::string word;
      for (size_t n = length(random); n > 0; --n) word += alphabet[pick(random)];
      const uint64_t f = freq(random);
      const std::string t = std::string("t") + static_cast<char>('a' + tag(random));
      text += word + " " + std::to_string(f) + " " + t + "\n";
      lines[word] = {f, t};
      total += f;
    }
    Loaded d = Read(text);
    BinaryWriter out;
    d.dict.Save(&out);
    PrefixDictionary restored;
    BinaryReader in(out.bytes());
    ASSERT_TRUE(restored.Restore(&in, d.tags.size()));
    std::set<std::string> prefixes;
    for (const auto& [word, line] : lines) {
      std::vector<Symbol> s = Symbols(word);
      for (size_t n = 1; n <= s.size(); ++n) {
        size_t bytes = 0;
        for (size_t i = 0; i < n; ++i) bytes += s[i] < kFirstAsciiSymbol ? 3 : 1;
        prefixes.insert(word.substr(0, bytes));
      }
    }
    for (const PrefixDictionary* dict : {&d.dict, &restored}) {
      for (const std::string& prefix : prefixes) {
        SCOPED_TRACE(prefix);
        const auto line = lines.find(prefix);
        std::string expected = "prefix";
        if (line != lines.end()) {
          expected = (line->second.first > 0 ? "word/" : "line/") + line->second.second;
        }
        ASSERT_EQ(Describe(*dict, d.tags, prefix), expected);
        if (line != lines.end() && line->second.first > 0) {
          std::vector<Symbol> s = Symbols(prefix);
          ASSERT_EQ(dict->LogProb(dict->Find(s.data(), s.size())),
                    std::log(static_cast<double>(line->second.first)) -
                        std::log(static_cast<double>(total)));
        }
      }
      // Words one symbol longer than any prefix, and symbols of no word.
      for (const std::string& prefix : prefixes) {
        for (const char* more : {"龘", "a", "丂"}) {
          if (prefixes.count(prefix + more) == 0) {
            ASSERT_EQ(Describe(*dict, d.tags, prefix + more), "absent") << prefix + more;
          }
        }
      }
    }
  }
}

// The route against a plain dynamic program over every substring's look-up,
// as jieba's get_DAG and calc do it.
TEST(PrefixDictionaryTest, RouteAgreesWithAPlainDynamicProgram) {
  Loaded d = Read(kDict);
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {"北", "京", "大", "学", "好", "明", "c", "+", "3", "D"};
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1), length(1, 30);
  Route route;
  for (int round = 0; round < 500; ++round) {
    std::string text;
    for (size_t n = length(random); n > 0; --n) text += pieces[pick(random)];
    SCOPED_TRACE(text);
    const std::vector<Symbol> s = Symbols(text);
    const uint32_t n = static_cast<uint32_t>(s.size());
    std::vector<PrefixDictionary::Code> codes;
    for (Symbol symbol : s) codes.push_back(d.dict.CodeOf(symbol));
    route.Find(d.dict, codes.data(), n);
    std::vector<double> score(n + 1, 0);
    std::vector<uint32_t> end(n + 1, n);
    for (uint32_t i = n; i-- > 0;) {
      bool any = false;
      for (uint32_t j = i + 1; j <= n; ++j) {
        const PrefixDictionary::Node node = d.dict.Find(s.data() + i, j - i);
        if (!d.dict.IsWord(node)) continue;
        const double v = d.dict.LogProb(node) + score[j];
        if (!any || v >= score[i]) score[i] = v, end[i] = j;
        any = true;
      }
      if (!any) score[i] = d.dict.UnknownLogProb() + score[i + 1], end[i] = i + 1;
    }
    for (uint32_t i = 0; i < n; ++i) {
      ASSERT_EQ(route.End(i), end[i]) << "at " << i;
      ASSERT_EQ(route.Score(i), score[i]) << "at " << i;
    }
  }
}

}  // namespace
}  // namespace quorl::lexical
