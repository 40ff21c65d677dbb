// Helpers shared by the segmenter tests: a scratch copy of the fixture data
// folder and tokens as "word/tag" dumps (files are tests/support's).
#ifndef QUORL_TESTS_LEXICAL_LEXICAL_TEST_UTIL_H_
#define QUORL_TESTS_LEXICAL_LEXICAL_TEST_UTIL_H_

#include <string>
#include <string_view>
#include <vector>

#include "engine/lexical/segmenter.h"
#include "tests/support/files.h"

namespace quorl::testing {

// The fixture data folder (dict.txt, finalseg/, posseg/) in the sources.
std::string FixtureDataDir();
// A path for name in a folder of this process's own under the test's
// scratch folder (test cases may run side by side); removed at exit.
std::string ScratchPath(const std::string& name);
// A fresh copy of the fixture data folder at ScratchPath(name); tests write
// caches and corrupt files only in copies.
std::string CopyFixtureData(const std::string& name);

// "word/tag word/tag ...", words as the bytes of text.
std::string Dump(std::string_view text, const std::vector<Token>& tokens);

}  // namespace quorl::testing

#endif  // QUORL_TESTS_LEXICAL_LEXICAL_TEST_UTIL_H_
