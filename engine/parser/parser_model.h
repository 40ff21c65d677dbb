// The dependency parser's trained parameters: its label set, the weights of
// its transitions and those of its part-of-speech tagger, and optionally the
// graph parser's arc scorer, as one file (the format is described in
// models/README.md).
#ifndef QUORL_ENGINE_PARSER_PARSER_MODEL_H_
#define QUORL_ENGINE_PARSER_PARSER_MODEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/algorithms/labels.h"
#include "engine/core/status.h"
#include "engine/parser/arc_scorer.h"
#include "engine/parser/weight_table.h"

namespace quorl {

// Everything a model file holds, as the trainer builds it.
struct ParserModelData {
  uint32_t feature_version = 0;       // which feature templates the weights belong to
  bool uses_network = false;          // trained with the lexical network's labels
  std::vector<std::string> labels;    // dependency labels; must hold "root"
  std::vector<std::string> tags;      // the tagger's tags; none when it has no tagger
  WeightRows parser;                  // classes: transitions (see arc_eager.h)
  WeightRows tagger;                  // classes: tags
  bool has_scorer = false;            // the graph parser's scorer follows
  ArcScorer scorer;                   // its labels are the labels above
};

class ParserModel {
 public:
  // Loads a model file. kIoError when it cannot be read, kPassUnavailable
  // when it is damaged, truncated or of another format or version; *error
  // then names the file in one line. *model is set only on success.
  static Status Load(const std::string& path, std::unique_ptr<ParserModel>* model,
                     std::string* error);
  // The same over bytes in memory; name stands for the file in messages.
  static Status FromBytes(std::string_view bytes, const std::string& name,
                          std::unique_ptr<ParserModel>* model, std::string* error);

  // The file's bytes for data (little-endian; the same data gives the same bytes).
  static std::string Serialize(const ParserModelData& data);

  uint32_t feature_version() const { return feature_version_; }
  // Whether the parser should be given the lexical network's labels.
  bool uses_network() const { return uses_network_; }
  int label_count() const { return static_cast<int>(labels_.size()); }
  // Zero-terminated, alive as long as the model.
  const char* label(int l) const { return labels_[l].c_str(); }
  // The label as the engine names it (every label of a loaded model is one).
  DependencyLabel label_value(int l) const { return label_values_[l]; }
  int root_label() const { return root_label_; }
  int tag_count() const { return static_cast<int>(tags_.size()); }
  const std::string& tag(int t) const { return tags_[t]; }
  const WeightTable& parser() const { return parser_; }
  const WeightTable& tagger() const { return tagger_; }
  // The graph parser's scorer, or null when the model has none (it then
  // parses with the transitions alone).
  const ArcScorer* scorer() const { return has_scorer_ ? &scorer_ : nullptr; }

 private:
  ParserModel() = default;
  uint32_t feature_version_ = 0;
  bool uses_network_ = false;
  std::vector<std::string> labels_;
  std::vector<DependencyLabel> label_values_;
  std::vector<std::string> tags_;
  int root_label_ = -1;
  WeightTable parser_;
  WeightTable tagger_;
  bool has_scorer_ = false;
  ArcScorer scorer_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_PARSER_MODEL_H_
