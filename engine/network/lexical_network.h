// Baidu's small lexical-analysis network (jieba's lac_small), run exactly:
// character embeddings, two bidirectional GRU layers, an emission layer and
// CRF decoding into one of 57 labels per character.
#ifndef QUORL_ENGINE_NETWORK_LEXICAL_NETWORK_H_
#define QUORL_ENGINE_NETWORK_LEXICAL_NETWORK_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/status.h"
#include "engine/network/kernels.h"
#include "engine/network/label_set.h"

namespace quorl {

// The model's folder inside the data folder.
inline constexpr char kLexicalNetworkFolder[] = "lac_small";

// What Run computes besides nothing: any mix of the three.
struct NetworkRequest {
  bool labels = true;      // the CRF's best label per character
  bool emissions = false;  // the emission scores, LexicalNetwork::kLabels per character
  bool states = false;     // the last BiGRU layer, kStateWidth per character: forward, reverse
  bool first_states = false;  // the first BiGRU layer, the same way
};

// Run's results for a batch, one row per character: sequence s holds rows
// [offsets[s], offsets[s + 1]).
struct NetworkOutput {
  std::vector<size_t> offsets;
  std::vector<uint8_t> labels;
  std::vector<float> emissions;
  std::vector<float> states;
  std::vector<float> first_states;
};

class LexicalNetwork {
 public:
  static constexpr size_t kLabels = 57;
  static constexpr size_t kStateWidth = 2 * network::kHidden;
  // Characters computed together: sentences are batched up to this many, and
  // a longer sentence is walked in chunks of this size, so that scratch
  // memory stays near 5.5 KB times this whatever the input.
  static constexpr size_t kGroupChars = 1024;

  // Loads word.dic, tag.dic and model_baseline/* from model_dir (the data
  // folder's kLexicalNetworkFolder). kPassUnavailable when a file is missing,
  // unreadable or malformed, with *error naming it in one line; *network is
  // then null. The loaded network is immutable.
  static Status Load(const std::string& model_dir, std::unique_ptr<const LexicalNetwork>* network,
                     std::string* error);
  ~LexicalNetwork();

  // Runs the network over a batch of sequences of Unicode code points (one
  // per sentence; any code point, unknown ones read as the network's unknown
  // character) and fills *output as requested. Safe to call from many
  // threads at once; memory grows with the batch's outputs, not with the
  // length of a sequence. kInternal when memory runs out.
  Status Run(const std::vector<std::u32string_view>& sequences, const NetworkRequest& request,
             NetworkOutput* output) const;

  // The same on given kernels and group size (at least 1), to set the fast
  // path against the plain one and the chunked walk against the whole one.
  Status RunWith(const network::KernelSet& kernels, const std::vector<std::u32string_view>& sequences,
                 const NetworkRequest& request, NetworkOutput* output,
                 size_t group_chars = kGroupChars) const;

  const LabelSet& labels() const;
  // The row of the embedding a code point reads.
  uint32_t CharId(char32_t cp) const;

 private:
  LexicalNetwork();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_NETWORK_LEXICAL_NETWORK_H_
