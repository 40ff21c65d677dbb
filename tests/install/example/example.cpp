/*
 * Opens an analyser, runs the parser pass on one short sentence and prints each word with its tag,
 * head and label, or prints the error and returns 1.
 */
#include <iostream>
#include <quorl/analyzer.h>

int main() {
  std::unique_ptr<quorl::Analyzer> analyzer;
  quorl::Analysis analysis;
  std::string error;
  // The || stops at a failed Open, so the analyser is not used while null.
  if (quorl::Analyzer::Open("", &analyzer, &error) != quorl::Status::kOk ||
      analyzer->Analyze("我爱北京。", {quorl::Pass::kParser}, &analysis, &error) != quorl::Status::kOk) {
    std::cerr << error << '\n';
    return 1;
  }
  for (const quorl::Word& word : analysis.words())
    std::cout << analysis.TextOf(word) << '/' << word.tag << ' ' << word.head << ' ' << word.label << '\n';
}
