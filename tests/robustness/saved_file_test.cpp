// A saved file that carries every pass's results (the fixture is main2's
// output on two sentences), cut short or with its content made inconsistent:
// either refused, leaving an empty document, or read into a document that
// every Count and Get can walk safely.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "analysis/quorl_dll.h"
#include "tests/support/files.h"
#include "tests/support/interface_walk.h"
#include "tests/support/scratch_test.h"

namespace quorl {
namespace {

using testing::ReadFile;
using testing::WriteFile;

class SavedFileTest : public testing::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    good_ = ReadFile(std::string(QUORL_FIXTURE_DIR) + "/robustness/analysed.xml");
    ASSERT_FALSE(good_.empty());
  }

  std::string good_;
};

// A current document that a failed load must not leave in place.
void MakeSomeDocument() {
  ASSERT_EQ(KAVRO::CreateDOMFromString("a\nb\n"), 0);
  ASSERT_EQ(KAVRO::SplitSentence(), 0);
  ASSERT_EQ(KAVRO::CountParagraphInDocument(), 2);
}

void ExpectEmptyDocument() {
  EXPECT_EQ(KAVRO::CountParagraphInDocument(), 0);
  EXPECT_EQ(KAVRO::CountSentenceInDocument(), 0);
  EXPECT_EQ(KAVRO::CountWordInDocument(), 0);
  EXPECT_EQ(KAVRO::GetParagraph(0), nullptr);
  EXPECT_EQ(KAVRO::GetWord(0), nullptr);
}

// The fixture is what the tests below need it to be: whole, and holding
// results of every kind.
TEST_F(SavedFileTest, FixtureLoadsWithEveryResult) {
  ASSERT_EQ(KAVRO::CreateDOMFromXml(
                (std::string(QUORL_FIXTURE_DIR) + "/robustness/analysed.xml").c_str()),
            0);
  const testing::InterfaceWalk walk = testing::WalkInterface();
  EXPECT_EQ(walk.problems, "");
  for (const char* part : {" pos=\"", " ne=\"", " sense=\"", " head=-1/", " args=3 "}) {
    EXPECT_NE(walk.dump.find(part), std::string::npos) << part;
  }
  ASSERT_EQ(KAVRO::SaveDOM("again.xml"), 0);
  EXPECT_EQ(ReadFile("again.xml"), good_);
}

// Cut at every byte: only the whole file loads.
TEST_F(SavedFileTest, EveryCutIsRefused) {
  for (size_t size = 0; size < good_.size(); ++size) {
    SCOPED_TRACE("first " + std::to_string(size) + " bytes");
    WriteFile("cut.xml", good_.substr(0, size));
    MakeSomeDocument();
    ASSERT_NE(KAVRO::CreateDOMFromXml("cut.xml"), 0);
    ASSERT_EQ(KAVRO::CountParagraphInDocument(), 0);
    ASSERT_EQ(KAVRO::CountWordInDocument(), 0);
  }
  WriteFile("cut.xml", good_);
  EXPECT_EQ(KAVRO::CreateDOMFromXml("cut.xml"), 0);
}

// Markup nested far deeper than the format ever nests: refused, and read
// without a recursion that deepens with the nesting.
TEST_F(SavedFileTest, DeepNestingIsRefused) {
  constexpr int kDepth = 1000000;
  const std::string cut = "<s words=\"7\">";
  const size_t at = good_.find(cut);
  ASSERT_NE(at, std::string::npos);
  std::string open, close;
  for (int i = 0; i < kDepth; ++i) open += "<w>";
  for (int i = 0; i < kDepth; ++i) close += "</w>";
  WriteFile("deep.xml",
            good_.substr(0, at + cut.size()) + open + close + good_.substr(at + cut.size()));
  MakeSomeDocument();
  EXPECT_NE(KAVRO::CreateDOMFromXml("deep.xml"), 0);
  ExpectEmptyDocument();
}

struct Mutation {
  const char* name;
  const char* from;  // replaced where it first occurs
  const char* to;
};

// Attribute values of the fixture changed one at a time. The fixture's first
// sentence has 14 words, its root is word 5 (which has 3 arguments) and its
// string pool 47 entries.
constexpr Mutation kMutations[] = {
    // Counts that do not match what follows.
    {"more paragraphs counted", "paragraphs=\"2\"", "paragraphs=\"3\""},
    {"no paragraphs counted", "paragraphs=\"2\"", "paragraphs=\"0\""},
    {"more sentences counted", "sentences=\"2\" words", "sentences=\"3\" words"},
    {"fewer words counted", "words=\"21\"", "words=\"20\""},
    {"more strings counted", "strings=\"47\"", "strings=\"48\""},
    {"fewer strings counted", "strings=\"47\"", "strings=\"46\""},
    {"paragraph with no sentence counted", "<p sentences=\"1\">", "<p sentences=\"0\">"},
    {"sentence with more words counted", "<s words=\"14\">", "<s words=\"15\">"},
    {"sentence with no words counted", "<s words=\"7\">", "<s words=\"0\">"},
    {"more arguments counted", "args=\"3\"", "args=\"4\""},
    {"fewer arguments counted", "args=\"3\"", "args=\"2\""},
    {"arguments counted on a word without any", "head=\"5\" label=\"38\">",
     "head=\"5\" label=\"38\" args=\"1\">"},
    // Indices and spans out of range.
    {"head one past the sentence", "head=\"5\" label=\"38\"", "head=\"14\" label=\"38\""},
    {"head far past the sentence", "head=\"5\" label=\"38\"", "head=\"100000\" label=\"38\""},
    {"head into the next sentence", "head=\"1\" label=\"38\"", "head=\"7\" label=\"38\""},
    {"string id zero", "pos=\"1\"", "pos=\"0\""},
    {"string id one past the pool", "pos=\"1\"", "pos=\"48\""},
    {"label id past the pool", "label=\"38\"", "label=\"4700\""},
    {"explanation id past the pool", "explain=\"15\"", "explain=\"48\""},
    {"argument type past the pool", "type=\"46\"", "type=\"48\""},
    {"span past the sentence", "first=\"3\" last=\"4\"", "first=\"3\" last=\"14\""},
    {"span reversed", "first=\"3\" last=\"4\"", "first=\"4\" last=\"3\""},
    {"span starting past the sentence", "first=\"3\" last=\"4\"", "first=\"20\" last=\"20\""},
    // Heads that make no tree.
    {"word its own head", "head=\"5\" label=\"38\"", "head=\"0\" label=\"38\""},
    {"root given a head: a cycle", "head=\"-1\" label=\"41\" args=\"3\"",
     "head=\"0\" label=\"41\" args=\"3\""},
    {"second root", "head=\"5\" label=\"38\"", "head=\"-1\" label=\"38\""},
    // Numbers that are negative, huge or no numbers.
    {"negative head", "head=\"5\" label=\"38\"", "head=\"-2\" label=\"38\""},
    {"head at INT_MIN", "head=\"5\" label=\"38\"", "head=\"-2147483648\" label=\"38\""},
    {"head past INT_MAX", "head=\"5\" label=\"38\"", "head=\"2147483648\" label=\"38\""},
    {"negative word count", "<s words=\"14\">", "<s words=\"-14\">"},
    {"negative string count", "strings=\"47\"", "strings=\"-1\""},
    {"huge string count", "strings=\"47\"", "strings=\"2147483647\""},
    {"huge paragraph count", "paragraphs=\"2\"", "paragraphs=\"2147483647\""},
    {"huge argument count", "args=\"3\"", "args=\"2147483647\""},
    {"negative argument count", "args=\"3\"", "args=\"-1\""},
    {"negative string id", "pos=\"1\"", "pos=\"-1\""},
    {"string id past 64 bits", "pos=\"1\"", "pos=\"18446744073709551617\""},
    {"negative span", "first=\"3\" last=\"4\"", "first=\"-1\" last=\"4\""},
    {"span past INT_MAX", "first=\"3\" last=\"4\"", "first=\"3\" last=\"4294967300\""},
    {"head not a number", "head=\"5\" label=\"38\"", "head=\"five\" label=\"38\""},
    {"head in hex", "head=\"5\" label=\"38\"", "head=\"0x5\" label=\"38\""},
    {"head with a fraction", "head=\"5\" label=\"38\"", "head=\"5.0\" label=\"38\""},
    {"head with trailing junk", "head=\"5\" label=\"38\"", "head=\"5x\" label=\"38\""},
    {"empty head", "head=\"5\" label=\"38\"", "head=\"\" label=\"38\""},
    {"word count not a number", "<s words=\"14\">", "<s words=\"fourteen\">"},
    {"string id with a blank", "pos=\"1\"", "pos=\"1 \""},
    // Texts that no longer fit together.
    {"word that is not in its sentence", "<t>\xCD\xF5\xBA\xA3\xCC\xCE</t>", "<t>xyz</t>"},
    {"empty word", "<t>\xCD\xF5\xBA\xA3\xCC\xCE</t>", "<t></t>"},
    {"sentence text not its paragraph's", "<s words=\"7\"><t>", "<s words=\"7\"><t>zz"},
};

TEST_F(SavedFileTest, InconsistentFilesAreRefusedOrSafe) {
  const char* dir = std::getenv("QUORL_DATA_DIR");
  const std::string data = dir != nullptr && *dir != '\0' ? dir : QUORL_INSTALLED_DATA_DIR;
  const bool passes_available = testing::FileExists(data + "/dict.txt");
  std::string accepted;  // recorded, to show which the loader lets through
  for (const Mutation& m : kMutations) {
    SCOPED_TRACE(m.name);
    std::string bytes = good_;
    const size_t at = bytes.find(m.from);
    ASSERT_NE(at, std::string::npos) << "the fixture lacks " << m.from;
    bytes.replace(at, std::string(m.from).size(), m.to);
    WriteFile("mutated.xml", bytes);
    MakeSomeDocument();
    if (KAVRO::CreateDOMFromXml("mutated.xml") != 0) {
      ExpectEmptyDocument();
      EXPECT_EQ(testing::WalkInterface().problems, "");
      continue;
    }
    accepted += std::string(accepted.empty() ? "" : "; ") + m.name;
    EXPECT_EQ(testing::WalkInterface().problems, "");
    EXPECT_EQ(KAVRO::SaveDOM("resaved.xml"), 0);
    // Passes that start from the loaded results (a parse that is no tree,
    // say) must still end, and leave a document as safe to read.
    if (passes_available) {
      EXPECT_EQ(KAVRO::SRL(), 0);
      EXPECT_EQ(testing::WalkInterface().problems, "");
      EXPECT_EQ(KAVRO::WSD(), 0);
      EXPECT_EQ(testing::WalkInterface().problems, "");
    }
  }
  RecordProperty("accepted", accepted);
}

}  // namespace
}  // namespace quorl
