// quorl: the analysis of one's own text, in CoNLL-U, word/tag lines or JSON lines.
#include <string>
#include <vector>

#include "tools/quorl/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  return quorl_cli::Run(args);
}
