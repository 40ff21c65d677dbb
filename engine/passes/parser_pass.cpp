// GParser: a dependency tree for every sentence, from the parser trained on
// treebanks (over the lexical network's labels and states when the model
// reads them), or by the rules (QUORL_PARSER=rules).
#include <cstring>
#include <string>
#include <vector>

#include "engine/algorithms/dependency_parser.h"
#include "engine/algorithms/labels.h"
#include "engine/parser/parser_features.h"
#include "engine/parser/learned_parser.h"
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

// The range's sentences through the trained parser, the network run over
// batches of those the memo does not remember: about kBatchChars characters
// at a time, so that its states (a kilobyte or two per character) stay few
// whatever the range holds.
constexpr size_t kBatchChars = 4096;

void ParseLearned(const Document& document, ItemRange range, const ParserModel& model,
                  const LexicalNetwork* network, const SentenceMemo& memo, Parsed* out) {
  LearnedParser parser(model, network);
  const bool with_network = parser.runs_network();
  const NetworkRequest request = parser.network_request();
  SentenceWords sentence;
  ParserInput input;
  std::vector<std::string> keys, remembered;
  std::vector<char> known;
  std::vector<std::u32string> chars;
  std::vector<int> run;  // which sentence of the window each network sequence is
  NetworkOutput results;
  std::vector<Dependency> parse;
  std::vector<SentenceWords> loaded;
  std::vector<const std::vector<TaggedWord>*> batch_words;
  std::vector<NetworkRows> batch_rows;
  std::vector<int> batch_index;
  std::vector<std::vector<Dependency>> parses;
  for (int first = range.first; first < range.end;) {
    // A window of sentences holding about kBatchChars characters for the network.
    keys.clear();
    remembered.clear();
    known.clear();
    chars.clear();
    run.clear();
    size_t batched = 0;
    int end = first;
    for (; end < range.end && batched < kBatchChars; ++end) {
      const int i = end - first;
      keys.emplace_back();
      remembered.emplace_back();
      known.push_back(0);
      sentence.Load(document, end);
      if (sentence.words().empty()) continue;
      keys[i] = MemoKey(sentence.words());
      if (memo.Find(keys[i], &remembered[i])) {
        known[i] = 1;
        continue;
      }
      if (!with_network) continue;
      BuildParserInput(sentence.words(), &input);
      if (input.chars.size() > LearnedParser::kNetworkMaxChars) continue;
      batched += input.chars.size();
      chars.push_back(input.chars);
      run.push_back(i);
    }
    if (!chars.empty()) {
      const std::vector<std::u32string_view> sequences(chars.begin(), chars.end());
      out->status = network->Run(sequences, request, &results);
      if (out->status != Status::kOk) return;
    }
    // The sentences the memo does not remember, parsed together (each
    // loaded into its own buffers, which its words point into).
    size_t next_run = 0;
    batch_words.clear();
    batch_rows.clear();
    batch_index.clear();
    // Grown before any is loaded: batch_words points into them.
    if (loaded.size() < static_cast<size_t>(end - first)) loaded.resize(static_cast<size_t>(end - first));
    for (int s = first; s < end; ++s) {
      const int i = s - first;
      if (known[i]) continue;
      SentenceWords& words = loaded[batch_words.size()];
      words.Load(document, s);
      if (words.words().empty()) continue;
      NetworkRows rows;
      if (next_run < run.size() && run[next_run] == i) {
        const size_t row = results.offsets[next_run];
        rows.count = results.offsets[next_run + 1] - row;
        rows.labels = results.labels.data() + row;
        if (request.states) rows.states = results.states.data() + row * kNetworkStateWidth;
        if (request.first_states) {
          rows.first_states = results.first_states.data() + row * kNetworkStateWidth;
        }
        ++next_run;
      }
      batch_words.push_back(&words.words());
      batch_rows.push_back(rows);
      batch_index.push_back(i);
    }
    parser.ParseMany(batch_words, batch_rows, &parses);
    size_t next = 0;
    for (int s = first; s < end; ++s) {
      const int i = s - first;
      if (known[i]) {
        Decode(remembered[i], &parse);
        Add(parse, out);
      } else if (next < batch_index.size() && batch_index[next] == i) {
        memo.Keep(keys[i], Encode(parses[next]));
        Add(parses[next], out);
        ++next;
      }
    }
    first = end;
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
