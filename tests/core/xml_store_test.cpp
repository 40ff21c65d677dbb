// Saved documents: lossless round trips of hostile and random texts, files
// strict parsers accept, broken files rejected whole, and saves that never
// leave a half-written file.
#include "engine/core/xml_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/byte_source.h"
#include "engine/core/worker_pool.h"
#include "engine/core/xml_load.h"
#include "engine/core/xml_reader.h"
#include "engine/core/xml_windows.h"
#include "tests/support/files.h"
#include "tests/support/scratch_test.h"
#include "tests/support/test_documents.h"

namespace quorl {
namespace {

using testing::Dump;
using testing::Escape;
using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

class XmlStoreTest : public testing::ScratchTest {};

const std::string kFixtures = std::string(QUORL_FIXTURE_DIR) + "/core/";

// A document that carries text in every slot: as paragraph, sentence, word,
// tag, explanation, label and argument type.
Document EverySlot(Encoding encoding, const std::vector<std::string>& texts) {
  Document document(encoding);
  for (const std::string& text : texts) {
    EXPECT_EQ(document.AddParagraph(text), Status::kOk);
    const int p = document.paragraph_count() - 1;
    EXPECT_EQ(document.AppendSentence(p, text), Status::kOk);
    const int s = document.sentence_count() - 1;
    EXPECT_EQ(document.SetWordTexts(s, {text, text}), Status::kOk);
    const int w = document.FirstWord(s);
    EXPECT_EQ(testing::SetPos(document, w, text), Status::kOk);
    EXPECT_EQ(testing::SetNe(document, w + 1, text), Status::kOk);
    EXPECT_EQ(testing::SetSense(document, w, text, text), Status::kOk);
    EXPECT_EQ(testing::SetParse(document, w, 1, text), Status::kOk);
    EXPECT_EQ(testing::SetParse(document, w + 1, -1, std::nullopt), Status::kOk);
    EXPECT_EQ(document.SetArguments(w, {{text, 0, 1}, {std::nullopt, 1, 1}}), Status::kOk);
  }
  return document;
}

// Save, load, save again: the same document and the same bytes; and, where
// xmllint is installed, a file it accepts.
void ExpectRoundTrip(const Document& document, const std::string& file) {
  ASSERT_EQ(SaveXml(document, file.c_str()), Status::kOk);
  const std::string saved = ReadFile(file);
  EXPECT_EQ(saved, SerializeXml(document));
  // Any parser but ours would read a raw CR as a line end and turn it into LF.
  EXPECT_EQ(saved.find('\r'), std::string::npos);
  Document loaded;
  std::string why;
  ASSERT_EQ(LoadXml(file.c_str(), &loaded, &why), Status::kOk) << why;
  EXPECT_EQ(Dump(loaded), Dump(document));
  EXPECT_EQ(SerializeXml(loaded), saved);
  if (testing::XmllintAvailable()) {
    EXPECT_EQ(testing::XmllintErrors(file), "");
  }
}

std::vector<std::string> HostileTexts() {
  std::vector<std::string> texts = {
      "",
      " ",
      "\t",
      "\n",
      "\n\n \t",
      "\r",
      "\r\n",
      "a\rb",
      "<",
      "&",
      "]]>",
      "<![CDATA[x]]>",
      "<!-- c -->",
      "<?xml version=\"1.0\"?>",
      "\"'\"",
      "&amp;&lt;&#0;&#x41;",
      "tab\tinside",
      std::string("zero\0inside", 11),
      std::string(1, '\0'),
      "\x7F",
      "\x80",
      "\xFF\xFE",
      "\xD6",                      // a GBK lead byte alone
      "\xD6\xD0\xCE\xC4",          // 中文 in GBK
      "\xE4\xB8\xAD\xE6\x96\x87",  // 中文 in UTF-8
      "\xEF\xBF\xBE",              // U+FFFE
      "\xEF\xBF\xBF",              // U+FFFF
      "\xED\xA0\x80",              // a UTF-16 surrogate written as UTF-8
      "\xC0\xAF",                  // an overlong '/'
      "  leading and trailing  ",
      std::string(100000, 'y') + "\x01",
  };
  for (int c = 1; c < 0x20; ++c) texts.push_back("x" + std::string(1, static_cast<char>(c)) + "y");
  return texts;
}

// Every hostile text comes back byte for byte from every slot, in both encodings.
TEST_F(XmlStoreTest, HostileTextsRoundTrip) {
  for (Encoding encoding : {Encoding::kGbk, Encoding::kUtf8}) {
    SCOPED_TRACE(EncodingName(encoding));
    const std::vector<std::string> texts = HostileTexts();
    ExpectRoundTrip(EverySlot(encoding, texts), "hostile.xml");
    // One by one too, so that a failure names the text.
    for (const std::string& text : texts) {
      SCOPED_TRACE(Escape(text.substr(0, 40)));
      ExpectRoundTrip(EverySlot(encoding, {text}), "one.xml");
    }
  }
}

// Random byte strings (fixed seed), biased towards bytes XML treats specially.
TEST_F(XmlStoreTest, RandomBytesRoundTrip) {
  std::mt19937 random(20240611);
  const std::string special = "<>&]\"'\r\n\t \x00\x01\x7F\x80\xA1\xD6\xEF\xBF\xBE";
  for (Encoding encoding : {Encoding::kGbk, Encoding::kUtf8}) {
    SCOPED_TRACE(EncodingName(encoding));
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
      std::string text(random() % 24, '\0');
      for (char& c : text) {
        c = random() % 2 ? special[random() % special.size()] : static_cast<char>(random() % 256);
      }
      texts.push_back(text);
    }
    ExpectRoundTrip(EverySlot(encoding, texts), "random.xml");
  }
}

// Printed on many threads, a piece of paragraphs each, a document saves
// to the same bytes as on one: several rounds of pieces, hostile texts in
// every slot, both encodings.
TEST_F(XmlStoreTest, SavedOnManyThreadsGivesTheSameBytes) {
  for (Encoding encoding : {Encoding::kGbk, Encoding::kUtf8}) {
    SCOPED_TRACE(EncodingName(encoding));
    std::vector<std::string> texts;
    while (texts.size() < 40 * HostileTexts().size()) {
      for (const std::string& text : HostileTexts()) texts.push_back(text);
    }
    const Document document = EverySlot(encoding, texts);
    const std::string one = SerializeXml(document);
    ASSERT_GT(one.size(), size_t{8} << 20);
    for (int threads : {2, 5}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      const WorkerPool workers(threads);
      EXPECT_TRUE(SerializeXml(document, &workers) == one);
      ASSERT_EQ(SaveXml(document, "many.xml", nullptr, &workers), Status::kOk);
      EXPECT_TRUE(ReadFile("many.xml") == one);
    }
  }
}

// A whole analysed document, with null and empty results, round trips.
TEST_F(XmlStoreTest, AnalysedDocumentRoundTrips) {
  ExpectRoundTrip(testing::SampleDocument(), "sample.xml");
  ExpectRoundTrip(Document(Encoding::kUtf8), "empty.xml");
  Document unsplit(Encoding::kGbk);
  unsplit.AddParagraph("a");
  unsplit.AddParagraph("b");
  ExpectRoundTrip(unsplit, "unsplit.xml");
}

// A file saved by this format version still loads, and saving it again gives
// the same bytes: the format does not drift unnoticed.
TEST_F(XmlStoreTest, LoadsTheVersion1Fixture) {
  const std::string file = kFixtures + "sample_v1.xml";
  Document loaded;
  std::string why;
  ASSERT_EQ(LoadXml(file.c_str(), &loaded, &why), Status::kOk) << why;
  EXPECT_EQ(Dump(loaded), Dump(testing::SampleDocument()));
  EXPECT_EQ(SerializeXml(loaded), ReadFile(file));
}

// The fixture with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "fixture lacks " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Other spellings of the same XML load as the same document.
TEST_F(XmlStoreTest, EquivalentSpellingsLoadTheSame) {
  const std::string good = ReadFile(kFixtures + "sample_v1.xml");
  const std::string expected = Dump(testing::SampleDocument());
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty element", Replaced(good, "<str></str>", "<str/>")},
      {"CDATA section", Replaced(good, "<t>x</t>", "<t><![CDATA[x]]></t>")},
      {"text split by CDATA", Replaced(good, "<t>x</t>", "<t><![CDATA[]]>x<![CDATA[]]></t>")},
      {"character reference", Replaced(good, "<t>x</t>", "<t>&#120;</t>")},
      {"hex escape of plain text", Replaced(good, "<t>x</t>", "<t hex=\"1\">78</t>")},
      {"lower-case hex", Replaced(good, "<t>x</t>", "<t hex='1'>78</t>")},
      {"attributes reordered", Replaced(good, "<arg type=\"5\" first=\"0\" last=\"2\"/>",
                                        "<arg last='2' first='0' type='5' />")},
      {"whitespace between elements", Replaced(good, "</s>\n</p>", "</s>\n  \t\n</p>")},
      {"comment between elements", Replaced(good, "</s>\n</p>", "</s><!-- note --></p>")},
      // Files not laid out one paragraph per line are read as a whole.
      {"all on one line",
       [&] {
         std::string one_line = good;
         for (size_t at; (at = one_line.find("\n<")) != std::string::npos;) one_line.erase(at, 1);
         return one_line;
       }()},
      {"comment holding a paragraph's start",
       Replaced(good, "</s>\n</p>", "</s><!--\n<p sentences=\"9\">--></p>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document;
    std::string why;
    ASSERT_EQ(ParseXml(c.bytes, &document, &why), Status::kOk) << why;
    EXPECT_EQ(Dump(document), expected);
  }
}

// A text that holds what looks like the start of a paragraph line is text.
TEST_F(XmlStoreTest, TextLookingLikeMarkupIsText) {
  const std::string good = ReadFile(kFixtures + "sample_v1.xml");
  const std::string fake = "\n<p sentences=\"1\"><t>";
  Document document;
  std::string why;
  ASSERT_EQ(
      ParseXml(Replaced(good, "<t>x</t>", "<t><![CDATA[" + fake + "]]></t>"), &document, &why),
      Status::kOk)
      << why;
  EXPECT_EQ(document.paragraph_count(), 2);
  EXPECT_EQ(document.WordView(8), fake);
}

// ---------------------------------------------------------------- huge paragraphs

constexpr char kZhong[] = "\xD6\xD0";
constexpr int kHugeWords = 70000;  // past the loader's window of words

// One paragraph whose first sentence has more words than one window holds,
// with heads and spans that point ahead into later windows, and a small
// paragraph after it.
Document HugeParagraph() {
  Document document(Encoding::kGbk);
  std::string text;
  for (int i = 0; i < kHugeWords; ++i) text += kZhong;
  EXPECT_EQ(document.AddParagraph(text + "a"), Status::kOk);
  EXPECT_EQ(document.AppendSentence(0, text), Status::kOk);
  EXPECT_EQ(document.AppendSentence(0, "a"), Status::kOk);
  std::vector<std::string_view> words(kHugeWords, kZhong);
  words[1] = "<w \r";  // escaped twice over: no line may start with it
  EXPECT_EQ(document.SetWordTexts(0, words), Status::kOk);
  EXPECT_EQ(document.SetWordTexts(1, {"a"}), Status::kOk);
  for (int w = 0; w < kHugeWords; ++w) {
    EXPECT_EQ(testing::SetPos(document, w, w % 2 ? "n" : "v"), Status::kOk);
    EXPECT_EQ(testing::SetParse(document, w, w == 0 ? kHugeWords - 1 : w - 1, "dep"),
              Status::kOk);
  }
  EXPECT_EQ(document.SetArguments(0, {{"A0", 1, kHugeWords - 1}}), Status::kOk);
  EXPECT_EQ(document.AddParagraph("b"), Status::kOk);
  return document;
}

// The paragraph read piece by piece gives what the whole file gives, and
// comments or CDATA sections holding tag lines do not fool the cuts.
TEST_F(XmlStoreTest, HugeParagraphLoadsAsAWhole) {
  const Document document = HugeParagraph();
  const std::string good = SerializeXml(document);
  ASSERT_GT(good.size(), size_t{1} << 21);
  ExpectRoundTrip(document, "huge.xml");

  std::string commented = good;
  commented.insert(good.find('\n', good.find("\n<w ", good.size() / 2) + 1) + 1,
                   "<!--\n</s>\n<w >\n</p>\n-->");
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected_third_word;  // the first with no arguments and plain text
  };
  const Case cases[] = {
      {"comment holding cut lines", commented, kZhong},
      {"CDATA holding a word line",
       Replaced(good, "<t>" + std::string(kZhong) + "</t></w>", "<t><![CDATA[\n<w >]]></t></w>"),
       "\n<w >"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document loaded;
    std::string why;
    ASSERT_EQ(ParseXml(c.bytes, &loaded, &why), Status::kOk) << why;
    EXPECT_EQ(loaded.word_count(), document.word_count());
    EXPECT_EQ(loaded.WordView(2), c.expected_third_word);
  }
}

// Faults anywhere in a huge paragraph are found, counts included.
TEST_F(XmlStoreTest, BrokenHugeParagraphIsRejected) {
  const std::string good = SerializeXml(HugeParagraph());
  const std::string words = "<s words=\"" + std::to_string(kHugeWords) + "\"";
  const std::string last_word_end = "</w>\n</s>";
  std::string bad_last_word = good;
  bad_last_word.replace(good.find(last_word_end), last_word_end.size(), "<x/></w>\n</s>");
  std::string bad_last_head = good;
  const size_t last_head = good.rfind("head=\"", good.find(last_word_end));
  bad_last_head.replace(last_head, 6, "head=\"9");
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"one word more counted",
       Replaced(good, words, "<s words=\"" + std::to_string(kHugeWords + 1) + "\"")},
      {"one word fewer counted",
       Replaced(good, words, "<s words=\"" + std::to_string(kHugeWords - 1) + "\"")},
      {"one sentence more counted", Replaced(good, "<p sentences=\"2\"", "<p sentences=\"3\"")},
      {"one sentence fewer counted", Replaced(good, "<p sentences=\"2\"", "<p sentences=\"1\"")},
      {"unknown element in the last word", bad_last_word},
      {"head past the sentence in the last word", bad_last_head},
      {"span past the sentence",
       Replaced(good, "last=\"" + std::to_string(kHugeWords - 1),
                "last=\"" + std::to_string(kHugeWords))},
      {"stray text between words", Replaced(good, "</w>\n<w", "</w>\nstray<w")},
      {"unclosed sentence", Replaced(good, "</s>\n<s", "<s")},
      {"raw control byte in a word", Replaced(good, "</t></w>", "\x01</t></w>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = testing::SampleDocument();
    std::string why;
    EXPECT_EQ(ParseXml(c.bytes, &document, &why), Status::kBadXml);
    EXPECT_TRUE(document.empty());
    EXPECT_FALSE(why.empty());
  }
  for (int k = 1; k < 40; ++k) {
    const size_t size = good.size() / 40 * static_cast<size_t>(k);
    SCOPED_TRACE("first " + std::to_string(size) + " bytes");
    Document truncated;
    EXPECT_EQ(ParseXml(good.substr(0, size) + "</quorl-document>", &truncated), Status::kBadXml);
  }
}

// ---------------------------------------------------------------- the two readings

// Many small paragraphs, so that one read from the file holds several.
Document ManyParagraphs() {
  Document document(Encoding::kUtf8);
  for (int p = 0; p < 3000; ++p) {
    const std::string text = "paragraph " + std::to_string(p);
    EXPECT_EQ(document.AddParagraph(text), Status::kOk);
    EXPECT_EQ(document.AppendSentence(p, text), Status::kOk);
    const int s = document.sentence_count() - 1;
    EXPECT_EQ(document.SetWordTexts(s, {"paragraph", " ", std::to_string(p)}), Status::kOk);
    EXPECT_EQ(testing::SetPos(document, document.FirstWord(s), "n"), Status::kOk);
  }
  return document;
}

// Every file our writer produces takes the windowed reading, which gives
// what the whole-file reading gives; files laid out otherwise are left to
// the whole-file reading.
TEST_F(XmlStoreTest, WritersFilesAreReadInWindows) {
  struct Case {
    const char* name;
    std::string bytes;
    bool windowed;
  };
  const std::string sample = SerializeXml(testing::SampleDocument());
  std::string one_line = sample;
  for (size_t at; (at = one_line.find("\n<")) != std::string::npos;) one_line.erase(at, 1);
  Document unsplit(Encoding::kGbk);
  unsplit.AddParagraph("a");
  unsplit.AddParagraph("b");
  const Case cases[] = {
      {"sample", sample, true},
      {"empty document", SerializeXml(Document(Encoding::kUtf8)), true},
      {"paragraphs without sentences", SerializeXml(unsplit), true},
      {"hostile texts in GBK", SerializeXml(EverySlot(Encoding::kGbk, HostileTexts())), true},
      {"hostile texts in UTF-8", SerializeXml(EverySlot(Encoding::kUtf8, HostileTexts())), true},
      {"many paragraphs", SerializeXml(ManyParagraphs()), true},
      {"huge paragraph", SerializeXml(HugeParagraph()), true},
      {"all on one line", one_line, false},
      {"comment after the root", sample + "<!-- x -->", true},
      {"root's end tag far from the end", sample + std::string(10000, ' '), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document whole;
    std::string why;
    ASSERT_EQ(ReadWholeXml(c.bytes, &whole, &why), Status::kOk) << why;
    StringSource source(c.bytes);
    Document windowed;
    const std::optional<Status> status = ReadXmlInWindows(source, &windowed, &why);
    if (!c.windowed) {
      EXPECT_EQ(status, std::nullopt);
      continue;
    }
    ASSERT_EQ(status, Status::kOk) << why;
    EXPECT_EQ(Dump(windowed), Dump(whole));
  }
}

// The raw check fed in two pieces, cut anywhere, says what it says of the
// whole: a reference cut in two waits for its end.
TEST_F(XmlStoreTest, RawCheckInPartsAgreesWithTheWhole) {
  for (const std::string bytes :
       {"a&amp;b&lt;c", "x&#x10FFFF;y", "x&#0;y", "&amp", "a&bogus;", "a&12345678901234;",
        "tab\there&#9;", "zero\x01", "end&"}) {
    SCOPED_TRACE(Escape(bytes));
    size_t checked;
    std::string whole_why;
    const bool whole = CheckRawBytes(bytes, 0, false, &checked, &whole_why);
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      std::string why;
      size_t first_part;
      bool ok = CheckRawBytes(std::string_view(bytes).substr(0, cut), 0, true, &first_part, &why);
      if (ok) {
        ASSERT_LE(first_part, cut);
        ok = CheckRawBytes(std::string_view(bytes).substr(first_part), first_part, false, &checked,
                           &why);
      }
      EXPECT_EQ(ok, whole);
      EXPECT_EQ(why, whole_why);
    }
  }
}

// One paragraph of 5000 words (past a window's bytes and words), heads
// pointing across windows: small enough to read many times over.
Document BigParagraph() {
  Document document(Encoding::kUtf8);
  constexpr int kWords = 5000;
  std::vector<std::string> texts;
  for (int w = 0; w < kWords; ++w) texts.push_back("w" + std::to_string(w) + "&<\r");
  std::string text;
  for (const std::string& word : texts) text += word;
  EXPECT_EQ(document.AddParagraph(text), Status::kOk);
  EXPECT_EQ(document.AppendSentence(0, text), Status::kOk);
  EXPECT_EQ(document.SetWordTexts(0, std::vector<std::string_view>(texts.begin(), texts.end())),
            Status::kOk);
  for (int w = 0; w < kWords; ++w) {
    EXPECT_EQ(testing::SetPos(document, w, w % 3 ? "n" : "v"), Status::kOk);
    EXPECT_EQ(testing::SetParse(document, w, (w + 2500) % kWords, "dep"), Status::kOk);
  }
  EXPECT_EQ(document.SetArguments(7, {{"A0", 0, kWords - 1}}), Status::kOk);
  EXPECT_EQ(document.AddParagraph("b"), Status::kOk);
  return document;
}

// Files changed a byte or a line at a time (fixed seed): whatever the
// windowed reading accepts, the whole-file reading gives alike, and what it
// refuses as final the whole-file reading refuses with the same words.
TEST_F(XmlStoreTest, ReadingsAgreeOnChangedFiles) {
  std::mt19937 random(20250101);
  const std::string alphabet = "<>/\"=& \n\r;#x0123456789-pswtarg";
  int windowed = 0, final_refusals = 0;
  const std::pair<std::string, int> files[] = {{SerializeXml(testing::SampleDocument()), 200},
                                               {SerializeXml(ManyParagraphs()), 60},
                                               {SerializeXml(BigParagraph()), 60}};
  for (const auto& [good, changes] : files) {
    for (int i = 0; i < changes; ++i) {
      std::string bytes = good;
      const size_t at = random() % bytes.size();
      const size_t line_end = std::min(bytes.size(), bytes.find('\n', at) + 1);
      switch (random() % 5) {
        case 0: bytes.erase(at, 1); break;
        case 1: bytes.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        case 2: bytes[at] = alphabet[random() % alphabet.size()]; break;
        case 3: bytes.erase(at, line_end - at); break;
        default: bytes.insert(line_end, bytes.substr(at, line_end - at)); break;
      }
      SCOPED_TRACE("change " + std::to_string(i) + " at " + std::to_string(at));
      StringSource source(bytes);
      Document in_windows, whole;
      std::string windowed_why, whole_why;
      const std::optional<Status> status = ReadXmlInWindows(source, &in_windows, &windowed_why);
      const Status whole_status = ReadWholeXml(bytes, &whole, &whole_why);
      if (status == Status::kOk) {
        ++windowed;
        ASSERT_EQ(whole_status, Status::kOk) << whole_why;
        ASSERT_EQ(Dump(in_windows), Dump(whole));
      } else if (status) {
        ++final_refusals;
        ASSERT_EQ(whole_status, *status);
        ASSERT_EQ(whole_why, windowed_why);
      }
    }
  }
  // The changes reach both kinds of outcome.
  EXPECT_GT(windowed, 20);
  EXPECT_GT(final_refusals, 5);
}

// A file read through another source, cut to `keep` bytes (as another
// program would truncate it) just before read number `cut_at`.
class CuttingSource : public ByteSource {
 public:
  CuttingSource(ByteSource& file, std::string path, int cut_at, uint64_t keep)
      : file_(file), path_(std::move(path)), cut_at_(cut_at), keep_(keep) {}
  uint64_t size() const override { return file_.size(); }
  size_t Read(uint64_t offset, size_t n, char* out, std::string* error) override {
    if (reads_++ == cut_at_) {
      EXPECT_EQ(truncate(path_.c_str(), static_cast<off_t>(keep_)), 0);
    }
    return file_.Read(offset, n, out, error);
  }
  int reads() const { return reads_; }

 private:
  ByteSource& file_;
  const std::string path_;
  const int cut_at_;
  const uint64_t keep_;
  int reads_ = 0;
};

// A file cut short while it loads, before any of its reads, gives the
// bad-file status (or, when the cut came after the last byte needed, the
// whole document), never some of one, and never a bus error.
TEST_F(XmlStoreTest, FileCutShortWhileItLoads) {
  std::string one_line = SerializeXml(ManyParagraphs());
  for (size_t at; (at = one_line.find("\n<")) != std::string::npos;) one_line.erase(at, 1);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"many paragraphs", SerializeXml(ManyParagraphs())},
      {"huge paragraph", SerializeXml(HugeParagraph())},
      {"read whole", one_line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("cut.xml", c.bytes);
    Document expected;
    ASSERT_EQ(ParseXml(c.bytes, &expected), Status::kOk);
    // How many reads a load takes.
    int reads;
    {
      std::unique_ptr<ByteSource> file;
      ASSERT_EQ(OpenXml("cut.xml", &file, nullptr), Status::kOk);
      CuttingSource counted(*file, "cut.xml", -1, 0);
      Document document;
      ASSERT_EQ(ReadXml(counted, &document, nullptr), Status::kOk);
      reads = counted.reads();
      ASSERT_GE(reads, 2);
    }
    int refused = 0;
    for (int cut_at = 0; cut_at < reads; ++cut_at) {
      for (const uint64_t keep : {uint64_t{0}, uint64_t{c.bytes.size() / 2}, c.bytes.size() - 1}) {
        SCOPED_TRACE("cut to " + std::to_string(keep) + " bytes before read " +
                     std::to_string(cut_at));
        WriteFile("cut.xml", c.bytes);
        std::unique_ptr<ByteSource> file;
        ASSERT_EQ(OpenXml("cut.xml", &file, nullptr), Status::kOk);
        CuttingSource cutting(*file, "cut.xml", cut_at, keep);
        Document document = testing::SampleDocument();
        std::string why;
        const Status status = ReadXml(cutting, &document, &why);
        if (status == Status::kOk) {
          EXPECT_EQ(Dump(document), Dump(expected));
          continue;
        }
        ++refused;
        EXPECT_EQ(status, Status::kBadXml);
        EXPECT_EQ(why, "the file was cut short while it was read");
        EXPECT_TRUE(document.empty());
      }
    }
    // A cut before the first read is always seen.
    EXPECT_GE(refused, 3);
  }
}

// ---------------------------------------------------------------- broken files

// Each broken file gives kBadXml and an empty document, never part of one.
TEST_F(XmlStoreTest, BrokenFilesLeaveAnEmptyDocument) {
  const std::string good = ReadFile(kFixtures + "sample_v1.xml");
  ASSERT_FALSE(good.empty());
  const std::string root = "<quorl-document version=\"1\" paragraphs=\"2\" sentences=\"3\"";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      // Not XML, or not whole.
      {"empty", ""},
      {"only the declaration", "<?xml version=\"1.0\" encoding=\"GBK\"?>"},
      {"plain text", "hello"},
      {"unclosed root", good.substr(0, good.rfind("</quorl-document>"))},
      {"mismatched tags", Replaced(good, "</s>", "</p>")},
      {"content after the root", good + "<p/>"},
      {"second root", good + "<quorl-document/>"},
      // Another schema or version.
      {"no declaration", good.substr(good.find('\n') + 1)},
      {"unknown encoding", Replaced(good, "encoding=\"GBK\"", "encoding=\"ISO-8859-1\"")},
      {"wrong root",
       Replaced(Replaced(good, "<quorl-document", "<document"), "</quorl-document", "</document")},
      {"wrong version", Replaced(good, "version=\"1\" paragraphs", "version=\"2\" paragraphs")},
      {"version missing", Replaced(good, "version=\"1\" paragraphs", "paragraphs")},
      {"unknown element", Replaced(good, "</s>", "<note/></s>")},
      {"unknown attribute", Replaced(good, "<p sentences", "<p lang=\"zh\" sentences")},
      {"repeated attribute",
       Replaced(good, "<p sentences=\"2\"", "<p sentences=\"2\" sentences=\"2\"")},
      {"strings missing", Replaced(Replaced(good, "<strings>", ""), "</strings>", "")},
      {"text missing", Replaced(good, "<s words=\"3\"><t>", "<s words=\"3\"><x>")},
      {"stray text", Replaced(good, "</s>", "stray</s>")},
      {"markup inside a text", Replaced(good, "<t>x</t>", "<t>x<b/></t>")},
      {"explain without sense", Replaced(good, " sense=\"2\" explain", " explain")},
      {"label without head", Replaced(good, " head=\"-1\"", "")},
      // Counts and indices that do not fit.
      {"too many paragraphs counted", Replaced(good, "paragraphs=\"2\"", "paragraphs=\"3\"")},
      {"too few paragraphs counted", Replaced(good, "paragraphs=\"2\"", "paragraphs=\"1\"")},
      {"sentence count", Replaced(good, "sentences=\"3\"", "sentences=\"4\"")},
      {"word count", Replaced(good, root + " words=\"9\"", root + " words=\"8\"")},
      {"string count", Replaced(good, "strings=\"", "strings=\"1")},
      {"paragraph's sentence count", Replaced(good, "<p sentences=\"1\"", "<p sentences=\"2\"")},
      {"sentence's word count", Replaced(good, "<s words=\"3\"", "<s words=\"2\"")},
      {"argument count", Replaced(good, "args=\"2\"", "args=\"3\"")},
      {"string id past the pool", Replaced(good, "pos=\"1\"", "pos=\"999\"")},
      {"head past the sentence", Replaced(good, "head=\"0\"", "head=\"3\"")},
      {"head below -1", Replaced(good, "head=\"0\"", "head=\"-2\"")},
      {"span past the sentence", Replaced(good, "last=\"2\"", "last=\"3\"")},
      {"span reversed", Replaced(good, "first=\"2\" last=\"2\"", "first=\"2\" last=\"1\"")},
      // Numbers that are not whole ints.
      {"number with a blank", Replaced(good, "paragraphs=\"2\"", "paragraphs=\" 2\"")},
      {"number with a sign", Replaced(good, "paragraphs=\"2\"", "paragraphs=\"+2\"")},
      {"number in exponent form", Replaced(good, "paragraphs=\"2\"", "paragraphs=\"2e0\"")},
      {"empty number", Replaced(good, "pos=\"1\"", "pos=\"\"")},
      {"negative count", Replaced(good, "<s words=\"3\"", "<s words=\"-3\"")},
      {"number past 64 bits",
       Replaced(good, "paragraphs=\"2\"", "paragraphs=\"99999999999999999999999\"")},
      {"count past int", Replaced(good, "<s words=\"3\"", "<s words=\"4294967299\"")},
      // Bytes and references a strict parser rejects.
      {"reference to zero", Replaced(good, "<t>x</t>", "<t>x&#0;y</t>")},
      {"hex reference to zero", Replaced(good, "<t>x</t>", "<t>&#x0;</t>")},
      {"reference to a control character", Replaced(good, "<t>x</t>", "<t>&#1;</t>")},
      {"reference to U+FFFE", Replaced(good, "<t>x</t>", "<t>&#xFFFE;</t>")},
      {"undefined entity", Replaced(good, "<t>x</t>", "<t>&nbsp;</t>")},
      {"bare ampersand", Replaced(good, "<t>x</t>", "<t>a & b</t>")},
      {"raw control byte", Replaced(good, "<t>x</t>", "<t>\x01</t>")},
      {"raw zero byte", Replaced(good, "<t>x</t>", std::string("<t>\0</t>", 8))},
      // Broken escapes of our own.
      {"odd hex", Replaced(good, "<t>x</t>", "<t hex=\"1\">ABC</t>")},
      {"not hex", Replaced(good, "<t>x</t>", "<t hex=\"1\">GG</t>")},
      {"hex flag other than 1", Replaced(good, "<t>x</t>", "<t hex=\"yes\">41</t>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = testing::SampleDocument();
    std::string why;
    EXPECT_EQ(ParseXml(c.bytes, &document, &why), Status::kBadXml);
    EXPECT_TRUE(document.empty());
    EXPECT_EQ(document.sentence_count(), 0);
    EXPECT_EQ(document.word_count(), 0);
    EXPECT_FALSE(why.empty());
    // The same bytes from a file.
    WriteFile("broken.xml", c.bytes);
    Document from_file = testing::SampleDocument();
    EXPECT_EQ(LoadXml("broken.xml", &from_file), Status::kBadXml);
    EXPECT_TRUE(from_file.empty());
  }
}

// Only the whole file loads: every shorter prefix of it is rejected.
TEST_F(XmlStoreTest, EveryTruncationIsRejected) {
  const std::string good = SerializeXml(testing::SampleDocument());
  Document document;
  ASSERT_EQ(ParseXml(good, &document), Status::kOk);
  for (size_t size = 0; size < good.size(); ++size) {
    SCOPED_TRACE("first " + std::to_string(size) + " bytes");
    Document truncated = testing::SampleDocument();
    ASSERT_EQ(ParseXml(good.substr(0, size), &truncated), Status::kBadXml);
    ASSERT_TRUE(truncated.empty());
  }
}

TEST_F(XmlStoreTest, MissingOrUnreadableFile) {
  for (const char* path : {"no-such-file.xml", ".", "no/such/folder/file.xml"}) {
    SCOPED_TRACE(path);
    Document document = testing::SampleDocument();
    EXPECT_EQ(LoadXml(path, &document), Status::kIoError);
    EXPECT_TRUE(document.empty());
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define QUORL_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORL_TEST_UNDER_ASAN 1
#endif
#endif

// LoadXml's status in a child process whose address space is bounded (but
// under AddressSanitizer, which needs it unbounded), so that a read without
// end fails there rather than exhaust the machine; -1 when it did not exit.
int LoadStatusInBoundedChild(const char* path) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
#ifndef QUORL_TEST_UNDER_ASAN
    const rlimit limit{rlim_t{2} << 30, rlim_t{2} << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
    Document document;
    _exit(ToInt(LoadXml(path, &document)));
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Bytes of a source, all one byte, that could hold any size.
class RepeatedByteSource : public ByteSource {
 public:
  RepeatedByteSource(char byte, uint64_t size) : byte_(byte), size_(size) {}
  uint64_t size() const override { return size_; }
  size_t Read(uint64_t offset, size_t n, char* out, std::string*) override {
    n = static_cast<size_t>(std::min<uint64_t>(n, size_ - std::min(offset, size_)));
    std::memset(out, byte_, n);
    return n;
  }

 private:
  const char byte_;
  const uint64_t size_;
};

// Devices that never end, and huge files, are refused from their first
// bytes or their size, without being read whole.
TEST_F(XmlStoreTest, EndlessAndHugeFilesAreRefusedUnread) {
  // A sparse file of zeros, past what one tree may be built from.
  const int fd = open("sparse.xml", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{5} << 30), 0);
  close(fd);
  for (const char* path : {"/dev/zero", "/dev/urandom", "sparse.xml"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(LoadStatusInBoundedChild(path), ToInt(Status::kBadXml));
  }
  Document document = testing::SampleDocument();
  std::string why;
  EXPECT_EQ(LoadXml("sparse.xml", &document, &why), Status::kBadXml);
  EXPECT_EQ(why, "control byte 0 at offset 0");
  EXPECT_TRUE(document.empty());

  // Blanks are allowed bytes, but no saved file is 8 GiB of nothing else.
  RepeatedByteSource blanks(' ', uint64_t{8} << 30);
  document = testing::SampleDocument();
  EXPECT_EQ(ReadXml(blanks, &document, &why), Status::kTooLarge);
  EXPECT_EQ(why, "larger than 4294967296 bytes and not laid out as saved documents are");
  EXPECT_TRUE(document.empty());
}

// ---------------------------------------------------------------- saving

// No temporary file is left next to the target.
std::vector<std::string> LeftoverTemporaries() {
  std::vector<std::string> names;
  DIR* folder = opendir(".");
  if (folder == nullptr) return names;
  while (dirent* entry = readdir(folder)) {
    if (std::string(entry->d_name).find(".tmp.") != std::string::npos)
      names.push_back(entry->d_name);
  }
  closedir(folder);
  return names;
}

// A save that cannot write returns kIoError and leaves what was there.
TEST_F(XmlStoreTest, FailedSaveKeepsTheOldFile) {
  const Document document = testing::SampleDocument();
  EXPECT_EQ(SaveXml(document, "no/such/folder/out.xml"), Status::kIoError);
  EXPECT_EQ(SaveXml(document, ""), Status::kIoError);

  mkdir("a-folder", 0755);
  EXPECT_EQ(SaveXml(document, "a-folder"), Status::kIoError);
  struct stat info;
  ASSERT_EQ(stat("a-folder", &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(SaveXml(document, "a-folder/"), Status::kIoError);
  EXPECT_TRUE(LeftoverTemporaries().empty());
}

// A save that runs out of room part-way (here: a file size limit, which
// even root cannot write past) keeps the old file whole.
TEST_F(XmlStoreTest, SaveInterruptedPartWayKeepsTheOldFile) {
  const std::string old_content = SerializeXml(testing::SampleDocument());
  WriteFile("kept.xml", old_content);
  Document big(Encoding::kGbk);
  for (int i = 0; i < 2000; ++i) big.AddParagraph("paragraph " + std::to_string(i));
  ASSERT_GT(SerializeXml(big).size(), 20000u);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(SaveXml(big, "kept.xml") == Status::kIoError ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report the failure";
  EXPECT_EQ(ReadFile("kept.xml"), old_content);
  EXPECT_TRUE(LeftoverTemporaries().empty());
}

// A save replaces the file whole and keeps its permissions.
TEST_F(XmlStoreTest, SaveReplacesTheFileAndKeepsItsMode) {
  WriteFile("replaced.xml", "old");
  ASSERT_EQ(chmod("replaced.xml", 0640), 0);
  const Document document = testing::SampleDocument();
  ASSERT_EQ(SaveXml(document, "replaced.xml"), Status::kOk);
  EXPECT_EQ(ReadFile("replaced.xml"), SerializeXml(document));
  struct stat info;
  ASSERT_EQ(stat("replaced.xml", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_TRUE(LeftoverTemporaries().empty());
}

}  // namespace
}  // namespace quorl
