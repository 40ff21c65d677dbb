#include "tests/support/test_documents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace quorl::testing {

namespace {

std::string Quoted(const char* text) { return text == nullptr ? "null" : '"' + Escape(text) + '"'; }

}  // namespace

std::string Escape(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string Dump(const Document& document) {
  std::ostringstream out;
  out << EncodingName(document.encoding()) << "\n";
  for (int p = 0; p < document.paragraph_count(); ++p) {
    out << "p" << p << " \"" << Escape(document.ParagraphView(p)) << "\"\n";
    for (int i = 0; i < document.SentenceCountInParagraph(p); ++i) {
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
    EXPECT_EQ(document.AddParagraph(paragraph), Status::kOk);
    const int p = document.paragraph_count() - 1;
    for (const auto& words : sentences) {
      std::string sentence;
      std::vector<ByteRange> ranges;
      for (const std::string& word : words) {
        ranges.push_back(
            {static_cast<uint32_t>(sentence.size()), static_cast<uint32_t>(word.size())});
        sentence += word;
      }
      EXPECT_EQ(document.AppendSentence(p, sentence), Status::kOk);
      const int s = document.sentence_count() - 1;
      EXPECT_EQ(document.SetWords(s, ranges), Status::kOk);
      const int n = static_cast<int>(words.size());
      for (int i = 0; i < n; ++i) {
        const int w = document.WordIndex(s, i);
        const std::string k = std::to_string(w);
        EXPECT_EQ(document.SetPos(w, "n" + k), Status::kOk);
        if (w % 3 != 0) {
          EXPECT_EQ(document.SetNe(w, w % 3 == 1 ? "O" : ""), Status::kOk);
        }
        if (w % 4 != 3) {
          const std::string explanation = "sense of " + k;
          EXPECT_EQ(document.SetSense(
                        w, "tag" + std::to_string(w % 5),
                        w % 4 == 2 ? std::nullopt : std::optional<std::string_view>(explanation)),
                    Status::kOk);
        }
        EXPECT_EQ(document.SetParse(w, i - 1, i == 0 ? "HED" : "ATT"), Status::kOk);
        if (i == 0) {
          EXPECT_EQ(document.SetArguments(w, {{"A0", 0, n - 1}, {std::nullopt, n - 1, n - 1}}),
                    Status::kOk);
        } else if (i == 1) {
          EXPECT_EQ(document.SetArguments(w, {}), Status::kOk);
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
  return MakeDocument(Encoding::kGbk, {{{kWo, kHao, kStop}, {kNi, kHao, kAsk}},
                                       {{kZhong, " <&]]> \"tab\t\"", "x"}}});
}

bool XmllintAvailable() { return std::system("xmllint --version >/dev/null 2>&1") == 0; }

std::string XmllintErrors(const std::string& path) {
  const std::string command = "xmllint --noout '" + path + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "cannot run xmllint";
  std::string output;
  char buffer[512];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = pclose(pipe);
  if (status != 0 && output.empty()) output = "xmllint failed";
  return output;
}

void ScratchTest::SetUp() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  start_ = std::filesystem::current_path();
  const std::filesystem::path folder =
      start_ / (std::string(test->test_suite_name()) + "." + test->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
}

void ScratchTest::TearDown() { std::filesystem::current_path(start_); }

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

}  // namespace quorl::testing
