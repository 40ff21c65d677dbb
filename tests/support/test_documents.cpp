/*
 * Turns documents into text that can be compared, and builds documents to compare. Dump walks
 * paragraphs, sentences and words and prints their texts through Escape and Quoted; Mismatch
 * reduces two such texts to their first difference. MakeDocument goes the other way, adding a
 * paragraph, then its sentences, then their words and results, with each step checked by Expect.
 * The text setters intern a string and pass on its id.
 */
#include "tests/support/test_documents.h"

#include <algorithm>
#include <sstream>

#include "engine/core/status.h"
#include "tests/support/process.h"
#include "tests/support/support_failure.h"

namespace quorl::testing {
namespace {

// Quotes and backslashes are escaped whatever the predicate says, so a text cannot close its own
// quotes in a dump or pass for an escape.
template <typename Escaped>
std::string EscapeWhere(std::string_view bytes, Escaped escaped) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xCE is negative and would index outside kHex.
    // Unsigned, it gives digits 12 and 14, so "\xCE".
    const unsigned char byte = static_cast<unsigned char>(c);
    if (escaped(byte) || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// A step of building a document that must succeed.
void Expect(Status status, const char* step) {
  // Where SupportFailure returns, building goes on with the next step.
  if (status != Status::kOk) {
    SupportFailure(std::string("MakeDocument: ") + step + " gave status " +
                   std::to_string(ToInt(status)));
  }
}

}  // namespace

std::string Escape(std::string_view bytes) {
  return EscapeWhere(bytes, [](unsigned char byte) { return byte < 0x20 || byte >= 0x7F; });
}

std::string EscapeControls(std::string_view bytes) {
  return EscapeWhere(bytes, [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; });
}

// Null prints without quotes, so it differs from the text "null" as well as from an empty one.
std::string Quoted(const char* text) { return text == nullptr ? "null" : '"' + Escape(text) + '"'; }

std::string Mismatch(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  // With both ends given, the search stops at the end of the shorter text; if one text begins the
  // other, the shorter length is the place where they differ.
  const size_t at = static_cast<size_t>(
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first -
      expected.begin());
  // Searching from the byte before the difference keeps the shared line in view even when the
  // difference is itself a newline. For "ab\ncd" and "ab\ncx", at is 4, the newline is at 2, and
  // the context starts at 3. At 0 there is no byte before, and at - 1 would wrap.
  const size_t line_end = at == 0 ? std::string::npos : expected.rfind('\n', at - 1);
  const size_t from = line_end == std::string::npos ? 0 : line_end + 1;
  const auto context = [&](const std::string& text) { return text.substr(from, at - from + 80); };
  return "differ at byte " + std::to_string(at) + " of " + std::to_string(expected.size()) + "/" +
         std::to_string(actual.size()) + "\nexpected: " + context(expected) +
         "\nactual:   " + context(actual);
}

std::string Dump(const Document& document) {
  std::ostringstream out;
  out << EncodingName(document.encoding()) << "\n";
  for (int p = 0; p < document.paragraph_count(); ++p) {
    out << "p" << p << " \"" << Escape(document.ParagraphView(p)) << "\"\n";
    for (int i = 0; i < document.SentenceCountInParagraph(p); ++i) {
      // Sentences and words are printed under their numbers in the whole document, not their
      // places in the parent.
      const int s = document.SentenceIndex(p, i);
      out << " s" << s << " \"" << Escape(document.SentenceView(s)) << "\"\n";
      for (int j = 0; j < document.WordCountInSentence(s); ++j) {
        const int w = document.WordIndex(s, j);
        out << "  w" << w << " \"" << Escape(document.WordView(w))
            << "\" pos=" << Quoted(document.Pos(w)) << " ne=" << Quoted(document.Ne(w));
        if (auto sense = document.Sense(w)) {
          out << " sense=" << Quoted(sense->tag) << "/" << Quoted(sense->explanation);
        }
        if (auto parse = document.Parse(w))
          out << " parse=" << parse->head << "/" << Quoted(parse->label);
        // The flag is tested, not the count, so a word marked as having arguments but with an
        // empty list prints "args=[]", and an unmarked word prints nothing.
        if (document.word_record(w).flags & WordRecord::kHasArguments) {
          out << " args=[";
          for (int k = 0; k < document.ArgumentCount(w); ++k) {
            auto argument = document.Argument(w, k);
            out << (k ? " " : "") << Quoted(argument->type) << ":" << argument->first << "-"
                << argument->last;
          }
          out << "]";
        }
        out << "\n";
      }
    }
  }
  return out.str();
}

Document MakeDocument(Encoding encoding, const Layout& layout) {
  Document document(encoding);
  for (const auto& sentences : layout) {
    std::string paragraph;
    for (const auto& words : sentences) {
      for (const std::string& word : words) paragraph += word;
    }
    Expect(document.AddParagraph(paragraph), "AddParagraph");
    const int p = document.paragraph_count() - 1;
    for (const auto& words : sentences) {
      std::string sentence;
      std::vector<ByteRange> ranges;
      for (const std::string& word : words) {
        // The offset is taken before the word is appended and counts bytes from the start of the
        // sentence: three words of 2 bytes give offsets 0, 2 and 4.
        ranges.push_back(
            {static_cast<uint32_t>(sentence.size()), static_cast<uint32_t>(word.size())});
        sentence += word;
      }
      Expect(document.AppendSentence(p, sentence), "AppendSentence");
      const int s = document.sentence_count() - 1;
      Expect(document.SetWords(s, ranges), "SetWords");
      const int n = static_cast<int>(words.size());
      for (int i = 0; i < n; ++i) {
        const int w = document.WordIndex(s, i);
        const std::string k = std::to_string(w);
        Expect(SetPos(document, w, "n" + k), "SetPos");
        // The remainder of the word's number in the document picks the case: 0 leaves the tag
        // unset, 1 sets "O", 2 sets an empty text.
        if (w % 3 != 0) Expect(SetNe(document, w, w % 3 == 1 ? "O" : ""), "SetNe");
        // Words 3, 7 and so on get no sense; words 2, 6 and so on get a tag with a null
        // explanation.
        if (w % 4 != 3) {
          const std::string explanation = "sense of " + k;
          Expect(SetSense(document, w, "tag" + std::to_string(w % 5),
                          w % 4 == 2 ? std::nullopt : std::optional<std::string_view>(explanation)),
                 "SetSense");
        }
        // Heads count within the sentence, unlike w, so i - 1 chains each word to the one before
        // and makes the first the root.
        Expect(SetParse(document, w, i - 1, i == 0 ? "HED" : "ATT"), "SetParse");
        // The first word gets one argument over the whole sentence and one without a type on the
        // last word; the second gets an empty list, and later words no call at all.
        if (i == 0) {
          Expect(document.SetArguments(w, {{"A0", 0, n - 1}, {std::nullopt, n - 1, n - 1}}),
                 "SetArguments");
        } else if (i == 1) {
          Expect(document.SetArguments(w, {}), "SetArguments");
        }
      }
    }
  }
  return document;
}

Document SampleDocument() {
  constexpr char kWo[] = "\xCE\xD2";     // 我
  constexpr char kHao[] = "\xBA\xC3";    // 好
  constexpr char kStop[] = "\xA1\xA3";   // 。
  constexpr char kNi[] = "\xC4\xE3";     // 你
  constexpr char kAsk[] = "\xA3\xBF";    // ？
  constexpr char kZhong[] = "\xD6\xD0";  // 中
  // Nine words in all, enough for each remainder that MakeDocument tells apart. One word holds
  // characters that XML must escape in text, along with quotes and a tab.
  return MakeDocument(Encoding::kGbk, {{{kWo, kHao, kStop}, {kNi, kHao, kAsk}},
                                       {{kZhong, " <&]]> \"tab\t\"", "x"}}});
}

Status SetPos(Document& document, int w, std::optional<std::string_view> tag) {
  return document.SetPosId(w, document.Intern(tag));
}

Status SetNe(Document& document, int w, std::optional<std::string_view> tag) {
  return document.SetNeId(w, document.Intern(tag));
}

Status SetSense(Document& document, int w, std::optional<std::string_view> tag,
                std::optional<std::string_view> explanation) {
  // Interned in a statement of its own: C++ leaves the order of a call's arguments open, and the
  // tag is to enter the pool before the explanation.
  const uint32_t tag_id = document.Intern(tag);
  return document.SetSenseIds(w, tag_id, document.Intern(explanation));
}

Status SetParse(Document& document, int w, int head, std::optional<std::string_view> label) {
  return document.SetParseId(w, head, document.Intern(label));
}

bool XmllintAvailable() { return RunProgram(".", "xmllint", {"--version"}).status == 0; }

std::string XmllintErrors(const std::string& path) {
  const ProcessResult run = RunProgram(".", "xmllint", {"--noout", path});
  if (run.status == 0) return "";
  // A failure without any message still gives a text, since "" means that the file was accepted.
  return run.err.empty() ? "xmllint exited " + std::to_string(run.status) : run.err;
}

}  // namespace quorl::testing
