/*
 * Turns the argument list into an Options value, or into a message about the first argument that
 * does not fit. ParseOptions walks the arguments once, sorting them into inputs, plain flags and
 * options with a value, and hands pass lists to ParsePasses and encoding names to EncodingNamed.
 * Everything is gathered in a local Options that replaces the caller's only on success, so a
 * failed call leaves *out as it was.
 */
#include "tools/quorl/options.h"

#include <algorithm>
#include <cctype>

#include "quorl/analyzer.h"

namespace quorl_cli {
namespace {

// Serves both as the default and as the meaning of "all". Neither use sorts it, so the entries
// themselves must stand in the order the passes build on each other.
constexpr quorl::Pass kAllPasses[] = {quorl::Pass::kSplitSentence, quorl::Pass::kOsken,
                                      quorl::Pass::kNer,           quorl::Pass::kWsd,
                                      quorl::Pass::kParser,        quorl::Pass::kSrl};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Splits the list at its commas, looks each name up and keeps one of each pass, sorted.
// "NER,OSKEN,NER" is read as NER, OSKEN and a repeated NER, and gives OSKEN, NER. "all" counts
// only as the whole list, in lower case. After an unknown name *out holds just the passes read
// before it.
bool ParsePasses(const std::string& list, std::vector<quorl::Pass>* out, std::string* error) {
  out->clear();
  if (list == "all") {
    out->assign(std::begin(kAllPasses), std::end(kAllPasses));
    return true;
  }
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::optional<quorl::Pass> pass = quorl::PassNamed(name);
    if (!pass) {
      *error = "unknown pass '" + name +
               "' in --passes; the passes are SplitSentence, OSKEN, NER, WSD, GParser, SRL, or all";
      return false;
    }
    // Repeats are dropped here, so a pass named twice is asked for once.
    if (std::find(out->begin(), out->end(), *pass) == out->end()) out->push_back(*pass);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // In the order they build on each other, whatever the list's: a pass run
  // again after one built on it would drop that one's results.
  std::sort(out->begin(), out->end());
  return true;
}

}  // namespace

// Matches the whole name, without trimming spaces; nullopt leaves the error message to the caller.
std::optional<quorl::Encoding> EncodingNamed(const std::string& name) {
  const std::string lower = Lower(name);
  if (lower == "gbk") return quorl::Encoding::kGbk;
  if (lower == "utf-8" || lower == "utf8") return quorl::Encoding::kUtf8;
  return std::nullopt;
}

// Options and inputs may be mixed in any order. Inputs add up, while a repeated option replaces
// its earlier value: "-f json -f conllu" gives conllu.
bool ParseOptions(const std::vector<std::string>& args, Options* out, std::string* error) {
  Options options;
  options.passes.assign(std::begin(kAllPasses), std::end(kAllPasses));
  bool only_files = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is an input, not an option, and so is an empty argument, which must be caught
    // before arg[0] is looked at. After "--" every argument is an input, even "--help".
    if (only_files || arg == "-" || arg.empty() || arg[0] != '-') {
      options.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_files = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      // Reading goes on after the flag, so a faulty argument further on still makes the call fail.
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg == "--no-progress") {
      options.progress = false;
      continue;
    }
    // The options with a value: "--name VALUE", "--name=VALUE" or "-n VALUE".
    std::string name = arg;
    std::optional<std::string> value;
    // Only the first equals sign splits, so "--data=a=b" has the value "a=b". Short names have no
    // such form: "-f=json" stays whole and is reported as unknown.
    if (const size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    static const struct {
      const char* long_name;
      const char* short_name;
    } kValued[] = {{"--passes", "-p"}, {"--format", "-f"}, {"--encoding", "-e"}, {"--data", "-d"}};
    // Points to the long name whichever spelling was used, so the code below and its messages deal
    // with one name per option.
    const char* known = nullptr;
    for (const auto& option : kValued) {
      if (name == option.long_name || (!value && name == option.short_name)) known = option.long_name;
    }
    if (known == nullptr) {
      *error = "unknown option '" + arg + "'";
      return false;
    }
    // "--data=" has a value, an empty one, and does not come here; only an option without an
    // equals sign takes the next argument.
    if (!value) {
      if (i + 1 >= args.size()) {
        *error = std::string("option ") + known + " needs a value";
        return false;
      }
      // Moving i on keeps the value from being read again as an argument, and the value may itself
      // begin with a dash.
      value = args[++i];
    }
    // A std::string, so that the comparisons below look at the characters and not at the pointers.
    const std::string option = known;
    if (option == "--passes") {
      if (!ParsePasses(*value, &options.passes, error)) return false;
    } else if (option == "--format") {
      const std::string format = Lower(*value);
      if (format == "conllu") {
        options.format = Format::kConllu;
      } else if (format == "wordtag") {
        options.format = Format::kWordTag;
      } else if (format == "json") {
        options.format = Format::kJsonLines;
      } else {
        *error = "unknown format '" + *value + "'; the formats are conllu, wordtag and json";
        return false;
      }
    } else if (option == "--encoding") {
      options.encoding = EncodingNamed(*value);
      if (!options.encoding) {
        *error = "unknown encoding '" + *value + "'; the encodings are gbk and utf-8";
        return false;
      }
    } else {
      // This branch is --data only because the other three names in kValued are handled above; a
      // new entry there needs its own branch before this one. An empty folder is refused since an
      // empty data_dir means the library's default.
      if (value->empty()) {
        *error = "option --data needs a folder";
        return false;
      }
      options.data_dir = *value;
    }
  }
  *out = std::move(options);
  return true;
}

// The raw string is printed as it stands, line breaks and indentation included. The names of
// passes, formats and encodings appear here and in the error messages above, so a change to one
// set needs the other changed too.
std::string HelpText() {
  return R"(Usage: quorl [OPTION]... [FILE]...
Analyses Chinese text: sentences, words and part-of-speech tags, named
entities, word senses, dependency parse and semantic roles. Reads each FILE
(or standard input when there is none, or for -) paragraph by paragraph, one
line a paragraph, and writes the analysis to standard output.

  -p, --passes LIST    the passes to run, comma-separated: SplitSentence, OSKEN,
                       NER, WSD, GParser, SRL, or all (the default); each brings
                       the passes it builds on
  -f, --format FORMAT  conllu (the default): CoNLL-U, in UTF-8;
                       wordtag: one line of word/tag per input line, in the
                       input's encoding;
                       json: one JSON object per sentence, in UTF-8, with byte
                       offsets into the input
  -e, --encoding ENC   the input's encoding, gbk or utf-8; by default each input
                       is UTF-8 when its first lines outside ASCII read as UTF-8,
                       and GBK otherwise (QUORL_ENCODING sets it too)
  -d, --data DIR       the library's data folder (default: QUORL_DATA_DIR, else
                       the folder installed beside the library, else the one it
                       was configured with; quorl --version shows which)
      --no-progress    no progress bar (shown on a terminal for a file)
  -h, --help           this text, then exit
      --version        the version and the data folder, then exit

Exit status: 0 success; 1 bad command line; 2 an input could not be read
(the others are still analysed); 3 the data folder or the data a pass needs
is missing or malformed; 4 the output could not be written; 5 the analysis
failed otherwise.
)";
}

}  // namespace quorl_cli
