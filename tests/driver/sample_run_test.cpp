// test_quorl_dll with our library on the bundled sample: the run completes,
// every test writes its header in order and every XML document is well formed.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

using quorl::testing::ProcessResult;
using quorl::testing::ReadFile;
using quorl::testing::RunProgram;
using quorl::testing::ScratchFolder;

TEST(SampleRunTest, WholeRunCompletes) {
  const ScratchFolder folder;
  for (const char* name : {"test.txt", "quorl_modules_to_do.conf"}) {
    fs::copy_file(fs::path(QUORL_SAMPLE_DIR) / name, folder.Path(name));
  }
  const ProcessResult result = RunProgram(folder.path(), QUORL_REAL_DRIVER);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");

  const std::string log = ReadFile(folder.Path("test_log.txt"));
  const char* const headers[] = {
      "\n\n------------\ntest SplitSentence\n", "\n\n------------\ntest OSKEN\n",
      "\n\n------------\ntest NER\n",           "\n\n------------\ntest WSD\n",
      "\n\n------------\ntest Parser\n",        "\n\n------------\ntest SRL\n",
      "\n\n------------\ntest OSKEN vec\n",     "\n\n------------\ntest NER vec\n",
      "\n\n------------\ntest WSD vec\n",       "\n\n------------\ntest Parser vec\n",
  };
  EXPECT_EQ(log.rfind(headers[0], 0), 0u) << "the log begins with the first header";
  std::size_t at = 0;
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    const std::size_t found = log.find(header, at);
    ASSERT_NE(found, std::string::npos);
    at = found + 1;
  }

  const char* const documents[] = {
      "test_main2.xml",  "test_splitsentence.xml", "test_splitsentence_string.xml",
      "test_osken.xml",  "test_osken_string.xml",  "test_ner.xml",
      "test_ner_string.xml", "test_wsd.xml",       "test_wsd_string.xml",
      "test_parser.xml", "test_parser_string.xml", "test_srl.xml",
      "test_srl_string.xml",
  };
  for (const char* name : documents) {
    SCOPED_TRACE(name);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(folder.Path(name).c_str());
    EXPECT_TRUE(parsed) << parsed.description();
  }
}

}  // namespace
