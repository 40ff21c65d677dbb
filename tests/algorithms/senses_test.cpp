// Senses from a CC-CEDICT file: loading, broken input, sense tags and the
// choice of a sense by part of speech.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/algorithms/sense_dictionary.h"
#include "tests/support/files.h"
#include "tests/support/scratch_test.h"

namespace quorl {
namespace {

const std::string kFixture = std::string(QUORL_FIXTURE_DIR) + "/algorithms/cedict_small.u8";

using testing::ReadFile;
using testing::WriteFile;

// Each test of loading in a folder of its own, for the files it writes.
class SenseDictionaryLoad : public testing::ScratchTest {};

// A named pipe in the test's folder.
std::string MakeFifo(const std::string& name) {
  EXPECT_EQ(mkfifo(name.c_str(), 0600), 0) << name;
  return name;
}

std::unique_ptr<SenseDictionary> LoadFixture() {
  std::string error;
  std::unique_ptr<SenseDictionary> dictionary;
  EXPECT_EQ(SenseDictionary::Load(kFixture, &dictionary, &error), Status::kOk) << error;
  return dictionary;
}

// "tag=gloss|tag=gloss" for every sense of the word, "-" for none.
std::string DumpSenses(const SenseDictionary& dictionary, const std::string& word) {
  std::string out;
  for (const Sense& sense : dictionary.Senses(word)) {
    if (!out.empty()) out += "|";
    out += sense.tag + "=" + sense.gloss;
  }
  return out.empty() ? "-" : out;
}

// Every word the fixture lists, to check properties that hold for all.
const char* const kFixtureWords[] = {
    "学习", "學習", "发展", "發展", "工作", "中国",   "中國",      "张",        "張",
    "个",   "個",   "箇",   "了",   "瞭",   "着",     "著",        "华",        "華",
    "书",   "書",   "条",   "條",   "的",   "行",     "布",        "佈",        "倪",
    "国",   "囯",   "中共", "琴酒", "女",   "卡拉OK", "马克·吐温", "馬克·吐溫", "们",
    "們",   "对",   "對",   "表",   "錶",   "好"};

// Loading counts the entries and the broken lines, which never stop it.
TEST_F(SenseDictionaryLoad, CountsEntriesAndMalformedLines) {
  auto dictionary = LoadFixture();
  ASSERT_NE(dictionary, nullptr);
  EXPECT_EQ(dictionary->entry_count(), 32u);
  EXPECT_EQ(dictionary->malformed_lines(), 9u);
  EXPECT_EQ(dictionary->Choose("错", "a"), std::nullopt) << "only broken lines hold it";
  EXPECT_EQ(dictionary->Choose("錯", "a"), std::nullopt);
  EXPECT_EQ(dictionary->Choose("好", "a")->gloss, "good") << "a line after broken ones";
}

// The sense chosen for (word, tag): the heart of the pass.
TEST(SenseDictionaryChoose, ByPartOfSpeech) {
  struct Row {
    const char* name;
    const char* word;
    const char* pos;
    const char* tag;
    const char* gloss;
  };
  const Row rows[] = {
      // Verbs take "to ..." glosses, other tags the rest; ties go to file order.
      {"verb", "发展", "v", "fa1zhan3.3", "to develop"},
      {"noun", "发展", "n", "fa1zhan3.1", "development"},
      {"verb used as a noun", "发展", "vn", "fa1zhan3.1", "development"},
      {"verb of a verb-only word", "学习", "v", "xue2xi2.1", "to learn"},
      {"noun of a verb-only word", "学习", "n", "xue2xi2.1", "to learn"},
      {"verb behind a qualifier", "工作", "v", "gong1zuo4.1", "(of a machine) to operate"},
      {"noun past a qualified verb", "工作", "vn", "gong1zuo4.2", "job"},
      {"adjective", "张", "a", "zhang1.2", "sheet of paper"},
      {"no tag", "张", "", "zhang1.2", "sheet of paper"},
      {"unknown tag", "张", "zz", "zhang1.2", "sheet of paper"},
      // Variants, pointers and pronunciation notes are never chosen while
      // anything else is left.
      {"variant entry", "个", "n", "ge4.1", "individual"},
      {"variant gloss", "了", "v", "liao3.1", "to finish"},
      {"pointer", "的", "n", "di4.1", "aim"},
      {"pronunciation notes", "行", "n", "xing2.4", "behavior"},
      {"classifier list, noun", "书", "n", "shu1.2", "book"},
      {"classifier list, classifier", "书", "q", "shu1.2", "book"},
      {"long lead-in is no variant", "琴酒", "n", "qin2jiu3.1",
       "gin (Taiwan variant of 金酒[jin1 jiu3])"},
      {"abbreviation kept", "中共", "nt", "Zhong1gong4.1",
       "abbr. for 中國共產黨|中国共产党[Zhong1 guo2 Gong4 chan3 dang3], Chinese Communist Party"},
      // Surnames and classifiers only when the tag asks, and then first.
      {"surname for a name", "张", "nr", "Zhang1.1", "surname Zhang"},
      {"surname for a full name", "张", "nrfg", "Zhang1.1", "surname Zhang"},
      {"surname for a name, beside a place", "华", "nr", "Hua4.2", "surname Hua"},
      {"surname skipped for a verb", "张", "v", "zhang1.1", "to open up"},
      {"classifier", "张", "q", "zhang1.3", "classifier for flat objects, sheet"},
      {"classifier, numeral tag", "个", "mq", "ge4.2",
       "classifier for people or objects in general"},
      {"measure word", "条", "q", "tiao2.2", "measure word for long thin things"},
      {"measure word skipped for a noun", "条", "n", "tiao2.1", "strip"},
      // Proper-noun tags take the capitalised reading, others the lower case.
      {"place", "华", "ns", "Hua4.1", "Mount Hua"},
      {"other proper noun", "华", "nz", "Hua4.1", "Mount Hua"},
      {"organisation", "华", "nt", "Hua4.1", "Mount Hua"},
      {"common noun", "华", "n", "hua2.1", "magnificent"},
      {"only a capitalised reading", "中国", "n", "Zhong1guo2.1", "China"},
      {"place with its only reading", "中国", "ns", "Zhong1guo2.1", "China"},
      // When every sense is skipped: the first that is not a variant, else the first.
      {"only a surname, noun tag", "倪", "n", "Ni2.1", "surname Ni"},
      {"only a surname, name tag", "倪", "nr", "Ni2.1", "surname Ni"},
      {"variant and pointer", "佈", "v", "bu4.2", "see 布[bu4]"},
      {"only variants", "囯", "n", "guo2.1", "old variant of 國|国[guo2]"},
      // Traditional forms find the same entries; several entries per word.
      {"traditional", "發展", "v", "fa1zhan3.3", "to develop"},
      {"traditional, one of two readings", "張", "nr", "Zhang1.1", "surname Zhang"},
      {"that entry by its own form", "瞭", "a", "liao3.1", "(of eyes) bright"},
      // Particle tags take the neutral-tone reading.
      {"particle", "着", "uz", "zhe5.1", "aspect particle indicating action in progress"},
      {"modal particle", "着", "y", "zhe5.1", "aspect particle indicating action in progress"},
      {"not a particle", "着", "n", "zhao1.1", "(chess) move"},
      {"particle, first reading", "了", "ul", "le5.1", "(completed action marker)"},
      // Tag spelling and layout.
      {"colon kept", "女", "n", "nu:3.1", "female"},
      {"letters in the reading", "卡拉OK", "n", "ka3la1OK.1", "karaoke"},
      {"non-ASCII reading bytes", "马克·吐温", "nr", "Ma3ke4__Tu3wen1.1", "Mark Twain"},
      {"tab separators", "对", "a", "dui4.1", "right"},
      {"trailing blanks", "表", "n", "biao3.1", "wrist watch"},
  };
  auto dictionary = LoadFixture();
  ASSERT_NE(dictionary, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + ": " + row.word + "/" + row.pos);
    std::optional<Sense> sense = dictionary->Choose(row.word, row.pos);
    ASSERT_TRUE(sense.has_value());
    EXPECT_EQ(sense->tag, row.tag);
    EXPECT_EQ(sense->gloss, row.gloss);
  }
}

// A word the dictionary does not list has no sense, whatever its tag.
TEST(SenseDictionaryChoose, UnlistedWords) {
  auto dictionary = LoadFixture();
  ASSERT_NE(dictionary, nullptr);
  for (const char* word : {"", "中", "中国人", "学", "xue2", "[xue2 xi2]", "to learn", "#!"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(dictionary->Choose(word, "n"), std::nullopt);
    EXPECT_TRUE(dictionary->Senses(word).empty());
  }
}

// Tags are ASCII, unique among a word's senses, and Choose picks one of them.
TEST(SenseDictionarySenses, TagsAreAsciiAndUniquePerWord) {
  auto dictionary = LoadFixture();
  ASSERT_NE(dictionary, nullptr);
  for (const char* word : kFixtureWords) {
    SCOPED_TRACE(word);
    std::vector<Sense> senses = dictionary->Senses(word);
    ASSERT_FALSE(senses.empty());
    std::set<std::string> tags;
    for (const Sense& sense : senses) {
      EXPECT_TRUE(tags.insert(sense.tag).second) << "repeated " << sense.tag;
      for (unsigned char c : sense.tag) EXPECT_LT(c, 0x80u) << sense.tag;
    }
    for (const char* pos : {"n", "v", "nr", "ns", "q", "x"}) {
      std::optional<Sense> chosen = dictionary->Choose(word, pos);
      ASSERT_TRUE(chosen.has_value());
      EXPECT_EQ(tags.count(chosen->tag), 1u) << pos;
    }
  }
}

// All senses of a word in file order, numbered per reading across its entries.
TEST(SenseDictionarySenses, InFileOrder) {
  struct Row {
    const char* word;
    const char* senses;
  };
  const Row rows[] = {
      {"了",
       "le5.1=(completed action marker)|liao3.1=to finish|liao3.2=variant of 瞭|了[liao3]|"
       "liao3.3=(of eyes) bright|liao3.4=to understand clearly"},
      {"瞭", "liao3.1=(of eyes) bright|liao3.2=to understand clearly"},
      {"张",
       "Zhang1.1=surname Zhang|zhang1.1=to open up|zhang1.2=sheet of paper|"
       "zhang1.3=classifier for flat objects, sheet"},
      {"个",
       "ge4.1=individual|ge4.2=classifier for people or objects in general|"
       "ge4.3=variant of 個|个[ge4]"},
      {"個", "ge4.1=individual|ge4.2=classifier for people or objects in general"},
      {"箇", "ge4.1=variant of 個|个[ge4]"},
      {"们", "men5.1=plural marker|men5.2=(used after a pronoun)"},
  };
  auto dictionary = LoadFixture();
  ASSERT_NE(dictionary, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(DumpSenses(*dictionary, row.word), row.senses);
  }
}

// Line endings, a byte-order mark and a missing last newline change nothing.
TEST_F(SenseDictionaryLoad, LineEndingsAndByteOrderMark) {
  const std::string lf = ReadFile(kFixture);
  ASSERT_FALSE(lf.empty());
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  struct Row {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"CRLF", crlf},
      {"byte-order mark", "\xEF\xBB\xBF" + lf},
      {"no last newline", lf.substr(0, lf.size() - 1)},
      {"CRLF, no last newline", crlf.substr(0, crlf.size() - 2)},
  };
  auto reference = LoadFixture();
  ASSERT_NE(reference, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    std::unique_ptr<SenseDictionary> dictionary;
    ASSERT_EQ(SenseDictionary::FromText(row.text, &dictionary, &error), Status::kOk) << error;
    EXPECT_EQ(dictionary->entry_count(), reference->entry_count());
    EXPECT_EQ(dictionary->malformed_lines(), reference->malformed_lines());
    for (const char* word : kFixtureWords) {
      EXPECT_EQ(DumpSenses(*dictionary, word), DumpSenses(*reference, word)) << word;
    }
  }
  // The file path goes through the same reading.
  std::unique_ptr<SenseDictionary> from_file;
  WriteFile("crlf.u8", crlf);
  ASSERT_EQ(SenseDictionary::Load("crlf.u8", &from_file, nullptr), Status::kOk);
  EXPECT_EQ(DumpSenses(*from_file, "了"), DumpSenses(*reference, "了"));
}

// Every prefix of a good file loads what it holds, or fails cleanly when that
// is no entry at all: the whole lines' entries, and the cut line's when it
// still reads as one.
TEST_F(SenseDictionaryLoad, EveryTruncation) {
  const std::string text = ReadFile(kFixture);
  ASSERT_FALSE(text.empty());
  std::vector<size_t> entries;  // by prefix size
  size_t line_start = 0;
  for (size_t size = 0; size <= text.size(); ++size) {
    if (size > 0 && text[size - 1] == '\n') line_start = size;
    std::string error;
    std::unique_ptr<SenseDictionary> dictionary;
    const Status status = SenseDictionary::FromText(text.substr(0, size), &dictionary, &error);
    EXPECT_EQ(status == Status::kOk, dictionary != nullptr) << size;
    entries.push_back(dictionary ? dictionary->entry_count() : 0);
    if (!dictionary) {
      EXPECT_EQ(status, Status::kBadData) << size;
      ASSERT_FALSE(error.empty()) << size;
    } else {
      for (const char* word : kFixtureWords) dictionary->Choose(word, "v");
    }
    ASSERT_GE(entries[size], entries[line_start]) << size;
    ASSERT_LE(entries[size], entries[line_start] + 1) << size;
  }
  EXPECT_EQ(entries.back(), 32u);
}

// Files that give no dictionary: null and a one-line reason naming the file.
TEST_F(SenseDictionaryLoad, Failures) {
  struct Row {
    const char* name;
    std::string path;
    const char* reason;
  };
  WriteFile("empty.u8", "");
  WriteFile("comments.u8", "# CC-CEDICT\n#! version=1\n\n");
  WriteFile("broken.u8", "錯 错 cuo4 /wrong/\r\n錯 错 [cuo4]\n");
  const Row rows[] = {
      {"missing file", "missing.u8", "cannot read"},
      {"directory", std::filesystem::current_path().string(), "cannot read"},
      // Former fault: a FIFO in its place blocked the load for ever.
      {"a FIFO", MakeFifo("cedict_fifo.u8"), "not a regular file"},
      {"empty file", "empty.u8", "no dictionary entry (0 malformed lines)"},
      {"only comments and blanks", "comments.u8",
       "no dictionary entry (0 malformed lines)"},
      {"only broken lines", "broken.u8",
       "no dictionary entry (2 malformed lines)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    std::unique_ptr<SenseDictionary> dictionary;
    EXPECT_NE(SenseDictionary::Load(row.path, &dictionary, &error), Status::kOk);
    EXPECT_EQ(dictionary, nullptr);
    EXPECT_NE(error.find(row.path), std::string::npos) << error;
    EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(SenseDictionary::Load(row.path, &dictionary, nullptr), Status::kOk)
        << "without an error text";
  }
}

// The installed CC-CEDICT gives well-known words their everyday senses.
TEST(SenseDictionaryRealFile, WellKnownWords) {
  const char* dir = std::getenv("QUORL_DATA_DIR");
  const std::string path =
      std::string(dir && *dir ? dir : "/usr/local/share/quorl") + "/cedict_ts.u8";
  if (!testing::FileExists(path)) GTEST_SKIP() << "no " << path;
  std::string error;
  std::unique_ptr<SenseDictionary> dictionary;
  ASSERT_EQ(SenseDictionary::Load(path, &dictionary, &error), Status::kOk) << error;
  EXPECT_GT(dictionary->entry_count(), 100000u);
  EXPECT_EQ(dictionary->malformed_lines(), 0u);

  struct Row {
    const char* word;
    const char* pos;
    const char* gloss;
  };
  const Row rows[] = {
      {"中国", "ns", "China"},
      {"中國", "ns", "China"},
      {"北京", "ns", "Beijing, capital of People's Republic of China"},
      {"学习", "v", "to learn"},
      {"發展", "v", "to develop"},
      {"发展", "vn", "development"},
      {"工作", "vn", "job"},
      {"经济", "n", "economy"},
      {"人", "n", "man"},
      {"打", "v", "to beat"},
      {"着", "uz", "aspect particle indicating action in progress"},
      {"过", "ug", "(experienced action marker)"},
      {"个", "q", "classifier for people or objects in general"},
      {"张", "nr", "surname Zhang"},
      {"张", "q", "classifier for flat objects, sheet"},
      {"王", "n", "king or monarch"},
      {"是", "v", "to be"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.word) + "/" + row.pos);
    std::optional<Sense> sense = dictionary->Choose(row.word, row.pos);
    ASSERT_TRUE(sense.has_value());
    EXPECT_EQ(sense->gloss, row.gloss) << sense->tag;
  }
  EXPECT_EQ(dictionary->Choose("中国", "ns")->tag, "Zhong1guo2.1");
  // Words with several entries of one reading, in both forms.
  for (const char* word : {"了", "和", "个", "干", "乾", "发", "台"}) {
    SCOPED_TRACE(word);
    std::set<std::string> tags;
    for (const Sense& sense : dictionary->Senses(word)) {
      EXPECT_TRUE(tags.insert(sense.tag).second) << "repeated " << sense.tag;
    }
  }
  EXPECT_EQ(dictionary->Choose("不是一个词", "n"), std::nullopt);
}

}  // namespace
}  // namespace quorl
