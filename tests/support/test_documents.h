// Documents for the engine tests: a readable dump to compare them by, and
// builders of documents that fill every slot.
#ifndef QUORL_TESTS_SUPPORT_TEST_DOCUMENTS_H_
#define QUORL_TESTS_SUPPORT_TEST_DOCUMENTS_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/document.h"

namespace quorl::testing {

// Bytes outside printable ASCII (and '"', '\\') as \xNN, so that any text
// prints on one line in a failure message.
std::string Escape(std::string_view bytes);

// The whole document, one line per paragraph, sentence and word, with every
// result; two documents are equal exactly when their dumps are.
std::string Dump(const Document& document);

// Paragraphs, each a list of sentences, each a list of words.
using Layout = std::vector<std::vector<std::vector<std::string>>>;

// A document of that layout: a sentence's text is its words joined, a
// paragraph's its sentences joined; words are set as byte ranges, and every
// word carries a result of every kind (some null, some empty).
Document MakeDocument(Encoding encoding, const Layout& layout);

// A small GBK document with two paragraphs, three sentences and results of
// every kind, including null and empty values.
Document SampleDocument();

// Whether xmllint can be run; and its complaint about a file ("" when it
// accepts it with --noout).
bool XmllintAvailable();
std::string XmllintErrors(const std::string& path);

// Runs each test in a fresh folder of its own (inside the scratch folder the
// tests start in), so that tests run in parallel never share a file.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::filesystem::path start_;
};

// Writes bytes to a file.
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_TEST_DOCUMENTS_H_
