// GParser: a dependency tree for every sentence, from the parser trained on
// treebanks (over the lexical network's labels when the model reads them),
// or by the rules (QUORL_PARSER=rules).
#include <cstring>
#include <string>
#include <vector>

#include "engine/algorithms/dependency_parser.h"
#include "engine/algorithms/labels.h"
#include "engine/parser/parser_features.h"
#include "engine/parser/transition_parser.h"
#include "engine/passes/passes.h"
#include "engine/passes/range_run.h"
#include "engine/passes/sentence_words.h"

namespace quorl {
namespace {

struct Parsed {
  std::vector<int> heads;  // one per word of the range, in order
  LocalTexts labels;
  Status status = Status::kOk;
};

void Add(const std::vector<Dependency>& parse, Parsed* out) {
  for (const Dependency& dependency : parse) {
    out->heads.push_back(dependency.head);
    out->labels.Add(dependency.label ? Spelling(*dependency.label) : nullptr);
  }
}

// A sentence as the parser reads it, for the memo: each word and its tag.
std::string MemoKey(const std::vector<TaggedWord>& words) {
  std::string key;
  for (const TaggedWord& word : words) {
    key.append(word.text);
    key.push_back('\0');
    key.append(word.pos);
    key.push_back('\0');
  }
  return key;
}

// A parse in the memo: each word's head and label, five bytes.
std::string Encode(const std::vector<Dependency>& parse) {
  std::string value;
  for (const Dependency& dependency : parse) {
    const int32_t head = dependency.head;
    value.append(reinterpret_cast<const char*>(&head), sizeof head);
    value.push_back(static_cast<char>(dependency.label ? static_cast<int>(*dependency.label) : 255));
  }
  return value;
}
void Decode(const std::string& value, std::vector<Dependency>* parse) {
  parse->clear();
  for (size_t at = 0; at + 5 <= value.size(); at += 5) {
    int32_t head;
    std::memcpy(&head, value.data() + at, sizeof head);
    const int label = static_cast<unsigned char>(value[at + 4]);
    parse->push_back({head, label == 255 ? std::nullopt
                                         : std::optional<DependencyLabel>(
                                               static_cast<DependencyLabel>(label))});
  }
}

// The range's sentences through the trained parser, the network run once
// over all those the memo does not remember.
void ParseLearned(const Document& document, ItemRange range, const ParserModel& model,
                  const LexicalNetwork* network, const SentenceMemo& memo, Parsed* out) {
  const int count = range.end - range.first;
  std::vector<std::string> keys(static_cast<size_t>(count));
  std::vector<std::string> remembered(static_cast<size_t>(count));
  std::vector<bool> known(static_cast<size_t>(count), false);
  std::vector<std::u32string> chars;
  std::vector<int> run;  // which sentence of the range each network sequence is
  SentenceWords sentence;
  ParserInput input;
  const bool with_network = network != nullptr && model.uses_network();
  for (int i = 0; i < count; ++i) {
    sentence.Load(document, range.first + i);
    if (sentence.words().empty()) continue;
    keys[static_cast<size_t>(i)] = MemoKey(sentence.words());
    if (memo.Find(keys[static_cast<size_t>(i)], &remembered[static_cast<size_t>(i)])) {
      known[static_cast<size_t>(i)] = true;
      continue;
    }
    if (!with_network) continue;
    BuildParserInput(sentence.words(), &input);
    if (input.chars.size() > TransitionParser::kNetworkMaxChars) continue;
    chars.push_back(input.chars);
    run.push_back(i);
  }
  NetworkOutput labels;
  if (!chars.empty()) {
    const std::vector<std::u32string_view> sequences(chars.begin(), chars.end());
    out->status = network->Run(sequences, NetworkRequest(), &labels);
    if (out->status != Status::kOk) return;
  }
  TransitionParser parser(model, network);
  std::vector<Dependency> parse;
  size_t next_run = 0;
  for (int i = 0; i < count; ++i) {
    if (known[static_cast<size_t>(i)]) {
      Decode(remembered[static_cast<size_t>(i)], &parse);
      Add(parse, out);
      continue;
    }
    sentence.Load(document, range.first + i);
    if (sentence.words().empty()) continue;
    if (next_run < run.size() && run[next_run] == i) {
      const size_t first = labels.offsets[next_run];
      parser.Parse(sentence.words(), labels.labels.data() + first,
                   labels.offsets[next_run + 1] - first, &parse);
      ++next_run;
    } else {
      parser.Parse(sentence.words(), nullptr, 0, &parse);
    }
    memo.Keep(keys[static_cast<size_t>(i)], Encode(parse));
    Add(parse, out);
  }
}

}  // namespace

Status RunParser(Document& document, const Resources& resources) {
  const ParserModel* model = nullptr;
  const LexicalNetwork* network = nullptr;
  if (resources.parser_method() == ParserMethod::kLearned) {
    model = resources.parser_model();
    if (model == nullptr) return resources.StatusOf(DataSet::kParserModel);
    if (model->uses_network()) {
      network = resources.network();
      if (network == nullptr) return resources.StatusOf(DataSet::kNetwork);
    }
  }
  document.ClearResult(WordResult::kParse);
  StableTextIds ids(document);
  return RunRanges<Parsed>(
      SentenceRanges(document), *resources.workers(),
      [&](ItemRange range, Parsed* out) {
        if (model != nullptr) {
          ParseLearned(document, range, *model, network, resources.parse_memo(), out);
          return;
        }
        SentenceWords sentence;
        for (int s = range.first; s < range.end; ++s) {
          sentence.Load(document, s);
          Add(ParseDependencies(sentence.words()), out);
        }
      },
      [&](ItemRange range, Parsed& out) {
        if (out.status != Status::kOk) return out.status;
        const ItemRange words = WordsOf(document, range);
        if (out.heads.size() != static_cast<size_t>(words.end - words.first)) {
          return Status::kInternal;  // one dependency per word, always
        }
        out.labels.Intern(&ids);
        return Status::kOk;
      },
      [&](ItemRange range, const Parsed& out) {
        const ItemRange words = WordsOf(document, range);
        for (int w = words.first; w < words.end; ++w) {
          const size_t i = static_cast<size_t>(w - words.first);
          document.SetParseId(w, out.heads[i], out.labels.IdOf(i));
        }
      });
}

}  // namespace quorl
