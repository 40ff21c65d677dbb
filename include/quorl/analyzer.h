// The library's C++ interface: an analyser over a data folder, which turns
// texts into analyses.
//
//   std::unique_ptr<quorl::Analyzer> analyzer;
//   std::string error;
//   if (quorl::Analyzer::Open("", &analyzer, &error) != quorl::Status::kOk) { ... }
//   quorl::Analysis analysis;
//   analyzer->Analyze("我爱北京。", {quorl::Pass::kOsken}, &analysis, &error);
//   for (const quorl::Word& word : analysis.words())
//     std::cout << analysis.TextOf(word) << '/' << word.tag << '\n';
//
// Analysers of the same data folder share its data, which is loaded set by
// set on first use and kept while any of them lives. Every member function
// is const and may be called from several threads at once; each analysis
// is a value of its caller's.
#ifndef QUORL_ANALYZER_H_
#define QUORL_ANALYZER_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorl/api.h"
#include "quorl/status.h"
#include "quorl/types.h"

namespace quorl {

class Resources;

struct AnalyzeOptions {
  // The text's encoding; unset: UTF-8 when the text reads as UTF-8, else GBK.
  std::optional<Encoding> encoding;
};

class QUORL_API Analyzer {
 public:
  // An analyser of the data folder: "" means QUORL_DATA_DIR, or else the
  // folder the library was installed or configured with. kIoError, with a
  // message naming the folder, when it is not a readable folder; a data set
  // missing from it is reported by the first analysis that needs it.
  static Status Open(const std::string& data_dir, std::unique_ptr<Analyzer>* out,
                     std::string* error);
  ~Analyzer();

  // The folder the analyser reads.
  const std::string& data_dir() const;

  // Analyses the text: paragraphs (its lines with more than blanks), then
  // the passes asked for, each after those it builds on (kSrl alone also
  // runs SplitSentence, OSKEN and GParser). On failure *out is empty and
  // *error (may be null) says why in one line: kPassUnavailable or kBadData
  // naming the data file, kTooLarge for a text of 2 GiB or more, kBadSetting
  // for an unknown setting.
  Status Analyze(std::string_view text, const std::vector<Pass>& passes, Analysis* out,
                 std::string* error, const AnalyzeOptions& options = {}) const;

  // The data this analyser reads, for the library's own layers.
  const Resources& resources() const;

 private:
  Analyzer(std::string data_dir, std::shared_ptr<const Resources> resources);

  std::string data_dir_;
  std::shared_ptr<const Resources> resources_;
};

// "GParser" for kParser, and the other passes' names as module lists spell them.
QUORL_API const char* PassName(Pass pass);
// The pass a name spells; nullopt for any other text.
QUORL_API std::optional<Pass> PassNamed(std::string_view name);

}  // namespace quorl

#endif  // QUORL_ANALYZER_H_
