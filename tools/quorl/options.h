// quorl's command line: what it asks for, and the messages for what it
// gets wrong.
#ifndef QUORL_TOOLS_QUORL_OPTIONS_H_
#define QUORL_TOOLS_QUORL_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "quorl/types.h"

namespace quorl_cli {

enum class Format { kConllu, kWordTag, kJsonLines };

struct Options {
  std::vector<std::string> inputs;  // files; "-" is standard input, as is no file at all
  std::vector<quorl::Pass> passes;  // in the order they build on each other; all six by default
  Format format = Format::kConllu;
  std::optional<quorl::Encoding> encoding;  // unset: detected on each input
  std::string data_dir;                     // empty: the library's default
  bool progress = true;                     // when standard error is a terminal
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program's name. false, with a one-line
// *error naming the faulty argument, when one is unknown, lacks its value
// or has a value that is none of those allowed.
bool ParseOptions(const std::vector<std::string>& args, Options* out, std::string* error);

// The encoding a name spells: "gbk", "utf-8" or "utf8", in any case.
std::optional<quorl::Encoding> EncodingNamed(const std::string& name);

// The text --help prints.
std::string HelpText();

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_OPTIONS_H_
