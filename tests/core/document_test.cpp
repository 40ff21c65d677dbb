// The document model: index forms, bounds, setters and the storage under them.
#include "engine/core/document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_documents.h"

namespace quorl {
namespace {

using testing::Dump;
using testing::Layout;
using testing::MakeDocument;

// ---------------------------------------------------------------- index forms

// Every word is the same word by (w), (s, w) and (p, s, w); every sentence by (s) and (p, s).
TEST(DocumentTest, IndexFormsAgreeOnEveryWord) {
  // The empty sentence, the empty paragraph and the differing sizes make the index forms disagree
  // if an offset is wrong: 6 sentences in 4 paragraphs, 9 words.
  const Layout layout = {{{"a", "b"}, {}, {"c"}}, {}, {{"d", "e", "f"}}, {{"g"}, {"h", "i"}}};
  const Document document = MakeDocument(Encoding::kGbk, layout);
  // Running numbers over the whole document, never set back at a paragraph or sentence; the inner
  // loops advance them, and the totals are compared with them at the end.
  int s = 0, w = 0;
  for (int p = 0; p < document.paragraph_count(); ++p) {
    // ASSERT, not EXPECT, because the loop below uses this count to index layout[p].
    ASSERT_EQ(document.SentenceCountInParagraph(p), static_cast<int>(layout[p].size()));
    for (int i = 0; i < document.SentenceCountInParagraph(p); ++i, ++s) {
      SCOPED_TRACE("sentence " + std::to_string(s));
      EXPECT_EQ(document.SentenceIndex(p, i), s);
      EXPECT_EQ(document.SentenceParagraph(s), p);
      ASSERT_EQ(document.WordCountInSentence(s), static_cast<int>(layout[p][i].size()));
      for (int j = 0; j < document.WordCountInSentence(s); ++j, ++w) {
        EXPECT_EQ(document.WordIndex(s, j), w);
        EXPECT_EQ(document.WordIndex(p, i, j), w);
        EXPECT_EQ(document.WordSentence(w), s);
        EXPECT_STREQ(document.WordText(w), layout[p][i][j].c_str());
      }
    }
  }
  EXPECT_EQ(document.sentence_count(), s);
  EXPECT_EQ(document.word_count(), w);
}

// Any index outside the document, negative ones included, gives -1, null or 0.
TEST(DocumentTest, OutOfRangeIndicesGiveNoValue) {
  // Two paragraphs, three sentences (the last without words) and three words; the limits below
  // follow from these counts.
  const Document document = MakeDocument(Encoding::kGbk, {{{"a", "b"}}, {{"c"}, {}}});
  struct Triple {
    const char* name;
    int p, s, w;
  };
  // Some of these would hit a real word if only the sum were checked. Sentence 1 of paragraph 0
  // would be the document's sentence 1, which belongs to paragraph 1, and word 2 of the first
  // sentence would be "c" of the next. The extreme ints would overflow if they were added before
  // being checked.
  const Triple triples[] = {
      {"negative paragraph", -1, 0, 0},
      {"paragraph past the end", 2, 0, 0},
      {"negative sentence", 0, -1, 0},
      {"sentence past the paragraph", 0, 1, 0},
      {"negative word", 0, 0, -1},
      {"word past the sentence", 0, 0, 2},
      {"sentence without words", 1, 1, 0},
      {"largest ints", INT32_MAX, INT32_MAX, INT32_MAX},
      {"smallest ints", INT32_MIN, INT32_MIN, INT32_MIN},
  };
  for (const Triple& t : triples) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(document.WordIndex(t.p, t.s, t.w), -1);
  }
  EXPECT_EQ(document.SentenceIndex(0, 1), -1);
  // Sentence 2 exists but is empty, so even its word 0 is none.
  EXPECT_EQ(document.WordIndex(2, 0), -1);

  // Single indices just outside, and far outside, each range.
  for (int bad : {-1, INT32_MIN, 100, INT32_MAX}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(document.ParagraphText(bad), nullptr);
    EXPECT_EQ(document.SentenceCountInParagraph(bad), 0);
    EXPECT_EQ(document.SentenceText(bad), nullptr);
    EXPECT_EQ(document.SentenceParagraph(bad), -1);
    EXPECT_EQ(document.WordCountInSentence(bad), 0);
    EXPECT_EQ(document.FirstWord(bad), -1);
    EXPECT_EQ(document.WordText(bad), nullptr);
    EXPECT_EQ(document.WordSentence(bad), -1);
    EXPECT_EQ(document.Pos(bad), nullptr);
    EXPECT_EQ(document.Ne(bad), nullptr);
    EXPECT_FALSE(document.Sense(bad).has_value());
    EXPECT_FALSE(document.Parse(bad).has_value());
    EXPECT_EQ(document.ArgumentCount(bad), 0);
    EXPECT_FALSE(document.Argument(bad, 0).has_value());
    // An argument has two indices, the word's and its place in the word's list, and each is
    // checked with the other one at 0.
    EXPECT_FALSE(document.Argument(0, bad).has_value());
  }
  // The first index past each end: 2 paragraphs, 3 sentences and 3 words.
  EXPECT_EQ(document.ParagraphText(2), nullptr);
  EXPECT_EQ(document.SentenceText(3), nullptr);
  EXPECT_EQ(document.WordText(3), nullptr);
  EXPECT_FALSE(document.Argument(0, 2).has_value());
  // A document with nothing in it must answer too, without reading from empty tables.
  EXPECT_EQ(Document().WordIndex(0, 0, 0), -1);
}

// ---------------------------------------------------------------- setters

// Filling sentences out of order, or refilling one in the middle, gives the
// same document as filling them in order.
TEST(DocumentTest, SetWordsInAnyOrderKeepsDocumentOrder) {
  // Runs both fillings in the given order and returns the dump, so that the results of different
  // orders can be compared as text.
  const auto build = [](const std::vector<int>& order) {
    Document document;
    document.AddParagraph("abcdef");
    document.AppendSentence(0, "ab");
    document.AppendSentence(0, "cd");
    document.AddParagraph("ef");
    document.AppendSentence(1, "ef");
    for (int s : order) {
      // A first, wrong filling that the second replaces.
      EXPECT_EQ(document.SetWords(s, {{0, 2}}), Status::kOk);
      // The index is looked up afresh because it depends on which earlier sentences have words
      // yet: in the order 2, 1, 0 the word of sentence 2 is word 0 at first and moves on later.
      EXPECT_EQ(testing::SetPos(document, document.WordIndex(s, 0), "stale"), Status::kOk);
    }
    // Each sentence goes from one word to two, so the words of later sentences have to shift, and
    // the tag of the replaced word must go with it.
    for (int s : order) EXPECT_EQ(document.SetWords(s, {{0, 1}, {1, 1}}), Status::kOk);
    return Dump(document);
  };
  const std::string in_order = build({0, 1, 2});
  EXPECT_EQ(build({2, 1, 0}), in_order);
  EXPECT_EQ(build({1, 0, 2}), in_order);
  EXPECT_EQ(build({2, 0, 1}), in_order);
  // The other orders were compared with this dump, so looking for the old tag here covers them as
  // well.
  EXPECT_EQ(in_order.find("stale"), std::string::npos) << in_order;
}

// Sentences and words filled in reserved runs, in pieces and in any order
// within a run, give the document that appending them one by one gives.
TEST(DocumentTest, RunsFilledOutOfOrderEqualAppending) {
  const std::vector<std::vector<std::string>> sentences = {{"ab", "cd"}, {"ef"}, {"g", "hij", "k"}};
  // The sentence "hij" gets no words, which puts a count of 0 inside the word run below.
  const std::vector<std::vector<std::vector<std::string>>> words = {
      {{"a", "b"}, {"c", "d"}}, {{"ef"}}, {{"g"}, {}, {"k"}}};
  // The reference document, built by appending; `filled` must end up with the same dump.
  Document appended;
  for (size_t p = 0; p < sentences.size(); ++p) {
    std::string text;
    for (const std::string& sentence : sentences[p]) text += sentence;
    appended.AddParagraph(text);
    for (const std::string& sentence : sentences[p]) appended.AppendSentence(static_cast<int>(p), sentence);
  }
  Document filled;
  for (int p = 0; p < appended.paragraph_count(); ++p) filled.AddParagraph(appended.ParagraphView(p));
  // Two runs of paragraphs, [0, 2) and [2, 3), the second filled first.
  Document::Run runs[2];
  // Sentences per paragraph. The second run starts at paragraph 2, so it is given counts + 2.
  const uint32_t counts[] = {2, 1, 3};
  // The bytes reserved are the stored sizes of the run's texts: three of 2 bytes here ("ab", "cd",
  // "ef"), and below two of 1 byte ("g", "k") and one of 3 ("hij").
  ASSERT_EQ(filled.ReserveSentenceRun(0, 2, counts, TextArena::StoredSize(2) * 3, &runs[0]),
            Status::kOk);
  ASSERT_EQ(filled.ReserveSentenceRun(2, 3, counts + 2, TextArena::StoredSize(1) * 2 +
                                                            TextArena::StoredSize(3), &runs[1]),
            Status::kOk);
  // Both runs are reserved before either is filled, so filling the second first must not disturb
  // the place kept for the first.
  for (int r : {1, 0}) {
    int s = runs[r].first;
    uint32_t handle = runs[r].first_text;
    for (size_t p = r == 0 ? 0 : 2; p < (r == 0 ? 2u : 3u); ++p) {
      for (const std::string& sentence : sentences[p]) {
        filled.FillSentence(s++, static_cast<int>(p), handle, sentence);
        // Handles go up by the stored size, not the text's length, so that each text starts where
        // the one before it ends. Over the run these steps add up to the bytes reserved.
        handle += static_cast<uint32_t>(TextArena::StoredSize(sentence.size()));
      }
    }
  }
  // Compared once before there are words, so that a difference in the sentences shows up here and
  // not in the word part.
  EXPECT_EQ(Dump(filled), Dump(appended));

  int s = 0;
  for (const auto& paragraph : words) {
    for (const auto& sentence_words : paragraph) {
      // SetWords takes byte ranges within the sentence, so the start is the sum of the lengths
      // before: "a", "b" gives {0, 1}, {1, 1}.
      std::vector<ByteRange> ranges;
      uint32_t at = 0;
      for (const std::string& word : sentence_words) {
        ranges.push_back({at, static_cast<uint32_t>(word.size())});
        at += static_cast<uint32_t>(word.size());
      }
      ASSERT_EQ(appended.SetWords(s, ranges), Status::kOk);
      for (int i = 0; i < appended.WordCountInSentence(s); ++i) {
        appended.SetPosId(appended.WordIndex(s, i), appended.Intern("n"));
      }
      ++s;
    }
  }
  // One count for each of the six sentences, seven words in all.
  const uint32_t word_counts[] = {2, 2, 1, 1, 0, 1};
  uint64_t bytes = 0;
  for (const char* word : {"a", "b", "c", "d", "ef", "g", "k"}) bytes += TextArena::StoredSize(std::strlen(word));
  Document::Run run;
  ASSERT_EQ(filled.ReserveWordRun(0, 6, word_counts, bytes, &run), Status::kOk);
  // Interned in this document's own pool, since an id is only good for the pool that gave it.
  const uint32_t n = filled.Intern("n");
  struct Slot {
    int sentence;
    uint32_t handle;
    std::string text;
  };
  // The handles have to be worked out in text order, so they are stored first; the filling can
  // then run backwards.
  std::vector<Slot> slots;
  uint32_t handle = run.first_text;
  s = 0;
  for (const auto& paragraph : words) {
    for (const auto& sentence_words : paragraph) {
      for (const std::string& word : sentence_words) {
        slots.push_back({s, handle, word});
        handle += static_cast<uint32_t>(TextArena::StoredSize(word.size()));
      }
      ++s;
    }
  }
  // The test comes before the decrement, so the unsigned index reaches 0 and stops without
  // wrapping round.
  for (size_t i = slots.size(); i-- > 0;) {
    filled.FillWord(run.first + static_cast<int>(i), slots[i].sentence, slots[i].handle,
                    slots[i].text, n);
  }
  EXPECT_EQ(Dump(filled), Dump(appended));
  // A run must come after every sentence that has words.
  EXPECT_EQ(filled.ReserveWordRun(5, 6, word_counts, 0, &run), Status::kOutOfRange);
  EXPECT_EQ(filled.ReserveSentenceRun(1, 2, counts, 0, &run), Status::kOutOfRange);
}

// A sentence's words can be emptied in the middle and refilled.
TEST(DocumentTest, SetWordsCanEmptyASentence) {
  // Five words, of which "c" is word 2.
  Document document = MakeDocument(Encoding::kGbk, {{{"a", "b"}, {"c"}, {"d", "e"}}});
  ASSERT_EQ(document.SetWords(1, {}), Status::kOk);
  EXPECT_EQ(document.word_count(), 4);
  EXPECT_EQ(document.WordIndex(1, 0), -1);
  // With "c" gone, "e" has moved from word 4 to word 3, but its place within its sentence is
  // unchanged.
  EXPECT_STREQ(document.WordText(document.WordIndex(2, 1)), "e");
  ASSERT_EQ(document.SetWords(2, {}), Status::kOk);
  ASSERT_EQ(document.SetWords(1, {{0, 1}}), Status::kOk);
  // Only the two words of sentence 0 come before it now, so the refilled word is word 2 again.
  EXPECT_STREQ(document.WordText(2), "c");
  EXPECT_EQ(document.word_count(), 3);
}

// Setters refuse what does not fit, and leave the document as it was.
TEST(DocumentTest, SettersRejectWhatDoesNotFit) {
  // Words 0 and 1 are in sentence 0, word 2 in sentence 1; there are two sentences and two
  // paragraphs.
  Document document = MakeDocument(Encoding::kGbk, {{{"ab", "c"}}, {{"d"}}});
  const std::string before = Dump(document);
  struct Case {
    const char* name;
    Status status;
  };
  // The setters run here, in this order, while the array is being built; the loop only looks at
  // what they returned. Heads and spans count from the start of the sentence: word 2 is alone in
  // its sentence, so head 1 is outside it, and a span from 0 to 2 is too long for two words. Rows
  // that mix a good item with a bad one check that the good one is not kept.
  const Case cases[] = {
      {"range past the sentence", document.SetWords(0, {{0, 1}, {2, 2}})},
      {"range start past the sentence", document.SetWords(0, {{4, 0}})},
      {"words of a missing sentence", document.SetWords(2, {{0, 1}})},
      {"words of a negative sentence", document.SetWordTexts(-1, {"x"})},
      {"pos of a missing word", testing::SetPos(document, 3, "n")},
      {"head past the sentence", testing::SetParse(document, 0, 2, "x")},
      {"head in another sentence", testing::SetParse(document, 2, 1, "x")},
      {"head below -1", testing::SetParse(document, 0, -2, "x")},
      {"span past the sentence", document.SetArguments(0, {{"A0", 0, 2}})},
      {"span reversed", document.SetArguments(0, {{"A0", 1, 0}})},
      {"negative span", document.SetArguments(0, {{"A0", -1, 0}})},
      {"one bad span among good ones", document.SetArguments(1, {{"A0", 0, 0}, {"A1", 0, 5}})},
      {"id the pool never gave", document.SetPosId(0, document.pool().size() + 1)},
      {"argument with a bad id", document.AddArgumentId(0, document.pool().size() + 1, 0, 0)},
      {"sentence of a missing paragraph", document.AppendSentence(2, "x")},
      {"sentence before the last one's paragraph", document.AppendSentence(0, "x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the refusal is required, not which status it gives.
    EXPECT_NE(c.status, Status::kOk);
  }
  // One comparison for all the calls above: if it fails, any of them may have changed the
  // document.
  EXPECT_EQ(Dump(document), before);
}

// New words start without results; each Clear drops one result everywhere
// and nothing else.
TEST(DocumentTest, ResultsResetWithTheirWordsAndClearOneByOne) {
  const Layout layout = {{{"a", "b"}, {"c"}}};
  Document document = MakeDocument(Encoding::kGbk, layout);
  // The same cut into words as before, so the word numbers stay, yet the new words must not take
  // over the old results.
  ASSERT_EQ(document.SetWords(0, {{0, 1}, {1, 1}}), Status::kOk);
  EXPECT_EQ(document.Pos(0), nullptr);
  EXPECT_FALSE(document.Parse(0).has_value());
  EXPECT_EQ(document.ArgumentCount(0), 0);
  // Word 2 is in the other sentence and keeps its tag.
  EXPECT_STREQ(document.Pos(2), "n2");

  const struct {
    WordResult result;
    const char* gone;  // what the dump no longer shows
  } cases[] = {{WordResult::kPos, "pos=\"n"},
               {WordResult::kNe, "ne=\"O\""},
               {WordResult::kSense, "sense="},
               {WordResult::kParse, "parse="},
               {WordResult::kArguments, "args="}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gone);
    // Built anew for each case, because the check below expects the other four results to be there
    // still.
    Document full = MakeDocument(Encoding::kGbk, {{{"a", "b", "c", "d"}}});
    const std::string before = Dump(full);
    // Makes sure the dump shows the result at first; otherwise its absence after clearing would
    // prove nothing.
    ASSERT_NE(before.find(c.gone), std::string::npos) << before;
    full.ClearResult(c.result);
    const std::string after = Dump(full);
    EXPECT_EQ(after.find(c.gone), std::string::npos) << after;
    int remaining = 0;
    // Adds 1 for each result still in the dump; five kinds less the cleared one leave 4.
    for (const auto& other : cases) remaining += after.find(other.gone) != std::string::npos;
    EXPECT_EQ(remaining, 4) << after;
  }
}

// Appending arguments one by one keeps each word's list whole, even when
// the words take turns.
TEST(DocumentTest, ArgumentsAddedInTurnStayWithTheirWord) {
  Document document = MakeDocument(Encoding::kGbk, {{{"a", "b", "c"}}});
  // MakeDocument fills in arguments of its own, which would upset the counts below.
  document.ClearResult(WordResult::kArguments);
  const uint32_t a0 = document.Intern("A0"), a1 = document.Intern("A1");
  ASSERT_EQ(document.AddArgumentId(0, a0, 1, 1), Status::kOk);
  ASSERT_EQ(document.AddArgumentId(2, a1, 0, 0), Status::kOk);
  // Word 0 gets its second argument after word 2 got one, so the new entry cannot simply go at the
  // end of a list kept in word order.
  ASSERT_EQ(document.AddArgumentId(0, a1, 2, 2), Status::kOk);
  ASSERT_EQ(document.ArgumentCount(0), 2);
  EXPECT_STREQ(document.Argument(0, 0)->type, "A0");
  EXPECT_EQ(document.Argument(0, 1)->first, 2);
  ASSERT_EQ(document.ArgumentCount(2), 1);
  EXPECT_STREQ(document.Argument(2, 0)->type, "A1");
  EXPECT_EQ(document.ArgumentCount(1), 0);
}

// ---------------------------------------------------------------- storage

// Texts handed out stay where they are while the document grows.
TEST(DocumentTest, TextsStayValidWhileTheDocumentGrows) {
  Document document;
  document.AddParagraph("first");
  document.AppendSentence(0, "first");
  document.SetWords(0, {{0, 5}});
  testing::SetPos(document, 0, "tag");
  // Raw pointers taken before the document grows; they are read again only after all the
  // additions.
  const char* paragraph = document.ParagraphText(0);
  const char* word = document.WordText(0);
  const char* tag = document.Pos(0);
  const std::string big(3 << 20, 'x');  // larger than a block
  // Every thousandth paragraph is the big one, 20 in all, mixed with short ones. "first" is
  // paragraph 0, so the text of step i is paragraph i + 1.
  for (int i = 0; i < 20000; ++i) document.AddParagraph(i % 1000 == 0 ? big : std::to_string(i));
  // Distinct texts, so that each adds an entry to the pool that holds "tag".
  for (int i = 0; i < 20000; ++i) document.Intern(std::to_string(i));
  // Word 0 is now "f", but the pointer taken earlier must still read "first": replacing words may
  // not overwrite their old text.
  document.SetWords(0, {{0, 1}, {1, 4}});
  EXPECT_STREQ(paragraph, "first");
  EXPECT_STREQ(word, "first");
  EXPECT_STREQ(tag, "tag");
  EXPECT_EQ(document.ParagraphView(1), big);
  EXPECT_EQ(document.ParagraphView(20000), "19999");
}

// Texts keep every byte, zero bytes included, and end with a zero.
TEST(TextArenaTest, KeepsEveryByte) {
  TextArena arena;
  // The lengths are given because a string made from a bare literal would stop at its first zero
  // byte. The long text is followed by a short one, to show that adding goes on properly after it.
  const std::string texts[] = {"", std::string("a\0b", 3), std::string(1, '\0'),
                               std::string(70000, '\xFF'), "last"};
  std::vector<uint32_t> handles;
  // All are added before any is read, so a later text that overwrote an earlier one would be
  // noticed.
  for (const std::string& text : texts) handles.push_back(arena.Add(text));
  for (size_t i = 0; i < handles.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(arena.View(handles[i]), texts[i]);
    // The end is found by the text's size, as the first zero byte of "a\0b" is at index 1, inside
    // the text.
    EXPECT_EQ(arena.Data(handles[i])[texts[i].size()], '\0');
  }
}

// The pool gives one id per distinct text, 0 for none, and null for ids it never gave.
TEST(StringPoolTest, InternsOncePerText) {
  StringPool pool;
  EXPECT_EQ(pool.Intern(std::nullopt), 0u);
  const uint32_t n = pool.Intern("n");
  // An empty text is a text and gets an id of its own, unlike no text, which is 0.
  const uint32_t empty = pool.Intern("");
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(empty, 2u);
  EXPECT_EQ(pool.Intern(std::string("n")), n);
  // Two bytes, "n" and a zero: compared over its full length it differs from "n" and gets the next
  // id, 3.
  EXPECT_EQ(pool.Intern(std::string_view("n\0", 2)), 3u);
  EXPECT_EQ(pool.Get(0), nullptr);
  // Ids 1 to 3 have been given, so 4 is the first that has not.
  EXPECT_EQ(pool.Get(4), nullptr);
  EXPECT_STREQ(pool.Get(empty), "");
  EXPECT_EQ(pool.View(3), std::string_view("n\0", 2));
}

}  // namespace
}  // namespace quorl
