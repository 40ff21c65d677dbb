// The passes over documents, on the fixture data: what each brings first
// (pass_plan), what it keeps, and that a pass whose data is missing changes
// nothing.
#include "engine/passes/pass_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/text_import.h"
#include "engine/passes/passes.h"
#include "tests/support/test_data.h"
#include "tests/support/test_documents.h"

namespace quorl {
namespace {

constexpr char kWo[] = "\xCE\xD2";    // 我
constexpr char kNi[] = "\xC4\xE3";    // 你
constexpr char kStop[] = "\xA1\xA3";  // 。

const Resources& Fixture() {
  static const Resources resources(testing::FixtureSources());
  return resources;
}

// An empty data folder, with the rule methods (which need no model).
const Resources& NoData() {
  static const Resources resources([] {
    Resources::Sources sources = Resources::InFolder(QUORL_FIXTURE_DIR "/interface/no_data");
    sources.ner = NerMethod::kRules;
    sources.parser = ParserMethod::kRules;
    return sources;
  }());
  return resources;
}

Document FromText(const std::string& text) {
  Document document;
  EXPECT_EQ(BuildFromText(text, Encoding::kGbk, &document), Status::kOk);
  return document;
}

// Splitting a document replaces its sentences and their words.
TEST(SplitSentencePass, SplitsEveryParagraphAndReplacesOldSentences) {
  Document document = testing::MakeDocument(Encoding::kGbk, {{{"a"}}, {{"b"}}});
  document.AddParagraph(std::string(kWo) + kStop + kNi + kStop);
  ASSERT_EQ(RunSplitSentence(document, Fixture()), Status::kOk);
  EXPECT_EQ(document.word_count(), 0);
  ASSERT_EQ(document.sentence_count(), 4);
  EXPECT_EQ(document.SentenceCountInParagraph(2), 2);
  EXPECT_EQ(document.SentenceView(3), std::string(kNi) + kStop);
  ASSERT_EQ(RunSplitSentence(document, Fixture()), Status::kOk);
  EXPECT_EQ(document.sentence_count(), 4);
}

// The prerequisites, stated once: each pass builds on the one before it in
// the chain SplitSentence <- OSKEN <- {NER, WSD, GParser}, GParser <- SRL.
TEST(PassPlan, BuildsOnItsChainOnly) {
  EXPECT_TRUE(BuildsOn(Pass::kOsken, Pass::kSplitSentence));
  EXPECT_TRUE(BuildsOn(Pass::kNer, Pass::kSplitSentence));
  EXPECT_TRUE(BuildsOn(Pass::kSrl, Pass::kParser));
  EXPECT_TRUE(BuildsOn(Pass::kSrl, Pass::kOsken));
  EXPECT_FALSE(BuildsOn(Pass::kSrl, Pass::kNer));
  EXPECT_FALSE(BuildsOn(Pass::kWsd, Pass::kNer));
  EXPECT_FALSE(BuildsOn(Pass::kOsken, Pass::kOsken));
  EXPECT_FALSE(BuildsOn(Pass::kSplitSentence, Pass::kOsken));
  for (Pass pass : {Pass::kSplitSentence, Pass::kOsken, Pass::kNer, Pass::kWsd, Pass::kParser,
                    Pass::kSrl}) {
    EXPECT_EQ(PassNamed(PassName(pass)), pass);
  }
  EXPECT_EQ(PassNamed("osken"), std::nullopt);
}

// A pass brings the analyses it builds on that the document lacks.
TEST(PassPlan, BringsWhatTheDocumentLacks) {
  Document document = FromText(std::string(kWo) + kStop + kNi + kStop);
  ASSERT_EQ(RunPass(Pass::kSrl, document, Fixture()), Status::kOk);
  EXPECT_EQ(document.sentence_count(), 2);
  ASSERT_EQ(document.word_count(), 4);
  for (int w = 0; w < document.word_count(); ++w) {
    EXPECT_NE(document.Pos(w), nullptr);
    EXPECT_TRUE(document.Parse(w).has_value());
  }
}

// What a document has is kept: words loaded or set by hand are not cut again.
TEST(PassPlan, KeepsWhatTheDocumentHas) {
  Document document = testing::MakeDocument(Encoding::kGbk, {{{kWo, kNi, kStop}}});
  const std::string before = testing::Dump(document);
  ASSERT_EQ(RunPass(Pass::kNer, document, NoData()), Status::kOk);
  ASSERT_EQ(document.word_count(), 3);
  EXPECT_STREQ(document.WordText(1), kNi);
}

// Without its data a pass fails before anything changes, and says which file.
TEST(PassPlan, RefusesWithoutDataAndChangesNothing) {
  for (Pass pass : {Pass::kOsken, Pass::kNer, Pass::kWsd, Pass::kParser, Pass::kSrl}) {
    SCOPED_TRACE(PassName(pass));
    Document document = FromText(std::string(kWo) + kStop + kNi + kStop);
    const std::string before = testing::Dump(document);
    EXPECT_EQ(RunPass(pass, document, NoData()), Status::kPassUnavailable);
    EXPECT_EQ(testing::Dump(document), before);
    EXPECT_NE(MissingDataOf(pass, document, NoData()).find("no_data/"), std::string::npos);
  }
  Document document = FromText(std::string(kWo) + kStop);
  EXPECT_EQ(MissingDataOf(Pass::kSplitSentence, document, NoData()), "");
}

}  // namespace
}  // namespace quorl
