// quorl_logcheck: says whether the methods of a test_quorl_dll log agree, or
// whether two logs of the same input are the same.
#include <iostream>
#include <string>
#include <vector>

#include "tools/logcheck/logcheck_cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  return logcheck::RunLogcheck(args, std::cout, std::cerr);
}
