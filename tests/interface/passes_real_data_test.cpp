// Every pass on the installed data, through the exported interface:
// invariants over the sample and generated text in both encodings, known
// answers on the sample, passes run again, stored words, the XML round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/quorl_dll.h"
#include "tests/support/current_document.h"
#include "tests/support/document_invariants.h"
#include "tests/support/generated_text.h"
#include "tests/support/interface_walk.h"
#include "tests/support/library_runs.h"
#include "tests/support/scratch_test.h"
#include "tests/support/test_documents.h"
#include "tests/support/text_codec.h"

namespace {

using namespace quorl::testing;
using quorl::Encoding;
using namespace KAVRO;

constexpr char kSamplePath[] = QUORL_SAMPLE_DIR "/test.txt";
constexpr char kStoredWordsPath[] = QUORL_FIXTURE_DIR "/interface/stored_words.xml";

// The first data file the passes need that is not there, "" when all are.
std::string MissingDataFile() {
  const char* folder = std::getenv("QUORL_DATA_DIR");
  const std::filesystem::path data =
      folder != nullptr && *folder != '\0' ? folder : QUORL_CONFIGURED_DATA_DIR;
  for (const char* name :
       {"dict.txt", "finalseg/prob_start.py", "finalseg/prob_trans.py", "finalseg/prob_emit.py",
        "posseg/prob_start.py", "posseg/prob_trans.py", "posseg/prob_emit.py",
        "posseg/char_state_tab.py", "cedict_ts.u8"}) {
    if (!std::filesystem::exists(data / name)) return (data / name).string();
  }
  return "";
}

class RealData : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    if (const std::string missing = MissingDataFile(); !missing.empty()) {
      GTEST_SKIP() << "no " << missing << " (scripts/setup.sh installs the data)";
    }
  }
};

// ---------------------------------------------------------------- inputs

enum class Source { kSample, kGenerated };

struct Input {
  const char* name;
  Source source;
  Encoding encoding;
};

void PrintTo(const Input& input, std::ostream* out) { *out << input.name; }

const Input kInputs[] = {
    {"SampleGbk", Source::kSample, Encoding::kGbk},
    {"SampleUtf8", Source::kSample, Encoding::kUtf8},
    {"GeneratedGbk", Source::kGenerated, Encoding::kGbk},
    {"GeneratedUtf8", Source::kGenerated, Encoding::kUtf8},
};

const std::string& SampleUtf8() {
  static const std::string text = GbkToUtf8(ReadFile(kSamplePath));
  return text;
}

const GeneratedText& Generated() {
  static const GeneratedText text = GenerateMixedText(SampleUtf8(), 20260315, 150);
  return text;
}

// Makes the input the current document: the sample in GBK from its file as
// the driver reads it, in UTF-8 from a string; generated text with its
// encoding fixed (its invalid bytes would defeat detection), in GBK from a
// string, in UTF-8 from a file.
int Build(const Input& input) {
  if (input.source == Source::kSample) {
    return input.encoding == Encoding::kGbk ? CreateDOMFromTxt(kSamplePath)
                                            : CreateDOMFromString(SampleUtf8().c_str());
  }
  ScopedEncoding fixed(input.encoding);
  if (input.encoding == Encoding::kGbk) return CreateDOMFromString(Generated().gbk.c_str());
  WriteFile("generated.txt", Generated().utf8);
  return CreateDOMFromTxt("generated.txt");
}

// Each test starts from its input with every pass run.
class EveryInput : public RealData, public testing::WithParamInterface<Input> {
 protected:
  void SetUp() override {
    RealData::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(Build(GetParam()), 0);
    ASSERT_EQ(RunEveryPass(), "");
    ASSERT_GT(CountWordInDocument(), 0);
  }
};

INSTANTIATE_TEST_SUITE_P(, EveryInput, testing::ValuesIn(kInputs),
                         [](const testing::TestParamInfo<Input>& info) { return info.param.name; });

// ---------------------------------------------------------------- invariants

// Every index form, getter and array form gives the same counts, texts and
// results; indices past a count give null, 0 or a failure, never a
// neighbour's value.
TEST_P(EveryInput, TheInterfaceWalkFindsNoFault) {
  EXPECT_EQ(WalkInterface().problems, "");
  EXPECT_EQ(ParagraphProblems(), "");
}

// Entity tags come in whole B- I- E- / S- runs of one known type.
TEST_P(EveryInput, EntityTagsAreWellFormed) { EXPECT_EQ(EntityProblems(), ""); }

// Each sentence parses into one projective tree with known labels.
TEST_P(EveryInput, EveryParseIsAProjectiveTree) { EXPECT_EQ(TreeProblems(), ""); }

// Only verbs take arguments, over sorted, disjoint spans beside the predicate.
TEST_P(EveryInput, RoleSpansAreValid) { EXPECT_EQ(RoleProblems(), ""); }

// Segmentation drops the blanks and nothing else, invalid bytes included.
TEST_P(EveryInput, WordsCoverTheSentenceButItsBlanks) {
  EXPECT_EQ(CoverageProblems(GetParam().encoding), "");
}

// ---------------------------------------------------------------- XML round trip

// Loading a saved document restores every result in every form, and saving
// it again gives the same bytes.
TEST_P(EveryInput, XmlRoundTripKeepsEveryResult) {
  const std::string analysed = DumpDocument();
  ASSERT_EQ(SaveDOM("first.xml"), 0);
  ASSERT_EQ(ClearDOM(), 0);
  ASSERT_EQ(CountParagraphInDocument(), 0);
  ASSERT_EQ(CreateDOMFromXml("first.xml"), 0);
  const InterfaceWalk loaded = WalkInterface();
  EXPECT_EQ(Mismatch(analysed, loaded.dump), "");
  EXPECT_EQ(loaded.problems, "");
  EXPECT_EQ(ParagraphProblems(), "");
  ASSERT_EQ(SaveDOM("second.xml"), 0);
  EXPECT_EQ(Mismatch(ReadFile("first.xml"), ReadFile("second.xml")), "");
}

// A strict XML parser accepts the saved file, invalid input bytes and all.
TEST_P(EveryInput, SavedFileIsWellFormedXml) {
  if (!XmllintAvailable()) GTEST_SKIP() << "no xmllint";
  ASSERT_EQ(SaveDOM("saved.xml"), 0);
  EXPECT_EQ(XmllintErrors("saved.xml"), "");
}

// ---------------------------------------------------------------- passes run again

// A pass run again on an analysed document leaves what a fresh run of the
// passes listed leaves: its own results replaced, not added to, and those
// of the passes that read its output dropped.
TEST_P(EveryInput, APassRunAgainReplacesItsResults) {
  const struct {
    NamedPass pass;
    std::vector<NamedPass> fresh;
  } cases[] = {
      {kNer, kEveryPass},
      {kWsd, kEveryPass},
      {kParser, kEveryPass},
      {kSrl, kEveryPass},
      {kOsken, {kSplitSentence, kOsken}},
      {kSplitSentence, {kSplitSentence}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pass.name);
    ASSERT_EQ(Build(GetParam()), 0);
    ASSERT_EQ(RunPasses(c.fresh), "");
    const std::string fresh = DumpDocument();
    ASSERT_EQ(Build(GetParam()), 0);
    ASSERT_EQ(RunEveryPass(), "");
    EXPECT_EQ(c.pass.run(), 0);
    EXPECT_EQ(Mismatch(fresh, DumpDocument()), "");
  }
}

// A pass run alone on a new document first runs what it reads, and gives
// what the explicit chain gives.
TEST_P(EveryInput, EachPassBringsWhatItNeeds) {
  const struct {
    NamedPass pass;
    std::vector<NamedPass> chain;
  } cases[] = {
      {kOsken, {kSplitSentence, kOsken}},
      {kNer, {kSplitSentence, kOsken, kNer}},
      {kWsd, {kSplitSentence, kOsken, kWsd}},
      {kParser, {kSplitSentence, kOsken, kParser}},
      {kSrl, {kSplitSentence, kOsken, kParser, kSrl}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pass.name);
    ASSERT_EQ(Build(GetParam()), 0);
    ASSERT_EQ(RunPasses(c.chain), "");
    const std::string chained = DumpDocument();
    ASSERT_EQ(Build(GetParam()), 0);
    EXPECT_EQ(c.pass.run(), 0);
    EXPECT_EQ(Mismatch(chained, DumpDocument()), "");
  }
}

// A document loaded with words keeps them: the passes work on the stored
// words (here cut unlike any segmenter would) instead of cutting anew.
TEST_F(RealData, PassesKeepTheWordsOfALoadedDocument) {
  const struct {
    NamedPass pass;
    std::string (*check)();
  } cases[] = {
      {kNer, [] { return EntityProblems(); }},
      {kWsd, [] { return WalkInterface().problems + ParagraphProblems(); }},
      {kParser, [] { return TreeProblems(); }},
      {kSrl, [] { return RoleProblems(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pass.name);
    ASSERT_EQ(CreateDOMFromXml(kStoredWordsPath), 0);
    const std::string stored = DumpDocument(kPos);
    ASSERT_EQ(CountWordInDocument(), 4);
    EXPECT_EQ(c.pass.run(), 0);
    EXPECT_EQ(Mismatch(stored, DumpDocument(kPos)), "");
    EXPECT_EQ(c.check(), "");
  }
}

// ---------------------------------------------------------------- known answers

// The sample in either encoding with every pass run; answers are written in
// UTF-8 and the document's texts converted for comparing.
class SampleAnswers : public RealData, public testing::WithParamInterface<Encoding> {
 protected:
  void SetUp() override {
    RealData::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(Build({"", Source::kSample, GetParam()}), 0);
    ASSERT_EQ(RunEveryPass(), "");
  }
  std::string In(const std::string& utf8) const {
    return quorl::testing::FromUtf8(utf8, GetParam());
  }
  std::string Out(const std::string& text) const {
    return quorl::testing::ToUtf8(text, GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(, SampleAnswers, testing::Values(Encoding::kGbk, Encoding::kUtf8),
                         [](const testing::TestParamInfo<Encoding>& info) {
                           return info.param == Encoding::kGbk ? "Gbk" : "Utf8";
                         });

struct SentenceAnswer {
  int sentence;
  const char* expected;
};

// Words and tags as jieba.posseg.cut gives them for these sentences.
TEST_P(SampleAnswers, OskenCutsAndTagsAsJieba) {
  const SentenceAnswer answers[] = {
      {0, "2026/m 年/m 3/m 月/m 15/m 日/m ，/x 国家统计局/nt 在/p 北京/ns 发布/v 了/ul 最新/d "
          "的/uj 经济/n 数据/n 。/x"},
      {4, "上海交通大学/nt 的/uj 李明/nr 教授/n 认为/v ，/x 这/r 一/m 结果/n 来之不易/i 。/x"},
  };
  for (const SentenceAnswer& answer : answers) {
    EXPECT_EQ(Out(TaggedWords(answer.sentence)), answer.expected);
  }
}

// Dates, organisations, places and people of the sample, each one entity.
TEST_P(SampleAnswers, NerFindsTheNamedEntities) {
  const SentenceAnswer answers[] = {
      {0, "2026年3月15日/TIME 国家统计局/ORG 北京/LOC"},
      {2, "王海涛/PER"},
      {4, "上海交通大学/ORG 李明/PER"},
      {11, "中国人民银行/ORG 12月底/TIME"},
  };
  for (const SentenceAnswer& answer : answers) {
    EXPECT_EQ(Out(Entities(answer.sentence)), answer.expected) << "sentence " << answer.sentence;
  }
}

// A sense is CC-CEDICT's reading and gloss number with its gloss; a word the
// dictionary lacks has none, in the pair and in the array forms alike.
TEST_P(SampleAnswers, WsdGivesCedictSenses) {
  const struct {
    const char* word;
    const char* tag;          // null: the word has no sense
    const char* gloss_start;  // how the explanation begins
  } answers[] = {
      {"发布", "fa1bu4.1", "to "},
      {"北京", "Bei3jing1.1", "Beijing"},
      {"国家统计局", "Guo2jia1Tong3ji4ju2.1", "(China) National Bureau of Statistics"},
      {"2026", nullptr, nullptr},
      {"，", nullptr, nullptr},
  };
  const int words = CountWordInSentence(0);
  std::vector<const char*> tags(static_cast<size_t>(words));
  std::vector<const char*> explanations(static_cast<size_t>(words));
  ASSERT_EQ(_GetWSDsFromSentence(tags.data(), words, 0), 0);
  ASSERT_EQ(_GetWSDExplainsFromSentence(explanations.data(), words, 0), 0);
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.word);
    const int w = FindWord(0, In(answer.word));
    ASSERT_GE(w, 0);
    SensePair sense{};
    const int status = GetWSD(sense, 0, w);
    if (answer.tag == nullptr) {
      EXPECT_NE(status, 0);
      EXPECT_EQ(tags[w], nullptr);
      EXPECT_EQ(explanations[w], nullptr);
      continue;
    }
    ASSERT_EQ(status, 0);
    EXPECT_STREQ(sense.first, answer.tag);
    EXPECT_EQ(Out(Show(sense.second)).rfind(answer.gloss_start, 0), 0u) << Out(Show(sense.second));
  }
}

// An explanation holding Chinese comes in the document's own encoding.
TEST_P(SampleAnswers, ExplanationsAreInTheDocumentsEncoding) {
  ASSERT_EQ(CreateDOMFromString(In("你来到上海。").c_str()), 0);
  ASSERT_EQ(WSD(), 0);
  SensePair sense{};
  ASSERT_EQ(GetWSD(sense, 0, FindWord(0, In("你"))), 0);
  EXPECT_EQ(Show(sense.second), In("you (informal, as opposed to courteous 您[nin2])"));
}

// The verbs head their sentences, with subject, object, aspect particle and stop.
TEST_P(SampleAnswers, ParserFindsTheMainArcs) {
  const SentenceAnswer answers[] = {
      {0, "root(ROOT, 发布)"}, {0, "nsubj(发布, 国家统计局)"}, {0, "obj(发布, 数据)"},
      {0, "aux(发布, 了)"},    {0, "punct(发布, 。)"},         {4, "root(ROOT, 认为)"},
      {4, "nsubj(认为, 教授)"},
  };
  for (const SentenceAnswer& answer : answers) {
    std::vector<std::string> arcs = Arcs(answer.sentence);
    for (std::string& arc : arcs) arc = Out(arc);
    EXPECT_NE(std::find(arcs.begin(), arcs.end(), answer.expected), arcs.end())
        << answer.expected << " not among " << testing::PrintToString(arcs);
  }
}

// The first sentence's predicate with its time, agent, place and patient.
TEST_P(SampleAnswers, SrlFindsTheArgumentsOfThePredicate) {
  EXPECT_EQ(Out(Roles(0)),
            "发布: AM-TMP[2026年3月15日] A0[国家统计局] AM-LOC[在北京] A1[最新的经济数据]");
}

// The same text in GBK and in UTF-8 gets the same analysis.
TEST_F(RealData, BothEncodingsGiveTheSameAnalysis) {
  ASSERT_EQ(Build({"", Source::kSample, Encoding::kGbk}), 0);
  ASSERT_EQ(RunEveryPass(), "");
  const std::string gbk = GbkToUtf8(DumpDocument());
  ASSERT_EQ(Build({"", Source::kSample, Encoding::kUtf8}), 0);
  ASSERT_EQ(RunEveryPass(), "");
  EXPECT_EQ(Mismatch(gbk, DumpDocument()), "");
}

}  // namespace
