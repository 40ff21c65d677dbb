// The network's output labels (tag.dic): "n-B", "PER-I", ..., "O".
#ifndef QUORL_ENGINE_NETWORK_LABEL_SET_H_
#define QUORL_ENGINE_NETWORK_LABEL_SET_H_

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/status.h"

namespace quorl {

class LabelSet {
 public:
  // Reads "id<TAB>name" lines with ids 0, 1, ... count-1 in any order, each
  // name "prefix-B", "prefix-I" or "O". kPassUnavailable otherwise, with
  // *why "line N: ...".
  Status Parse(std::string_view text, size_t count, std::string* why);

  size_t size() const { return names_.size(); }
  const std::string& Name(size_t label) const { return names_[label]; }
  // "n" for n-B and n-I; "O" for O.
  std::string_view Prefix(size_t label) const {
    return std::string_view(names_[label]).substr(0, prefix_lengths_[label]);
  }
  bool IsBegin(size_t label) const { return begins_[label]; }
  bool IsOutside(size_t label) const { return label == outside_; }
  // The label's index, or size() when there is none of that name.
  size_t Find(std::string_view name) const;

 private:
  std::vector<std::string> names_;
  std::vector<size_t> prefix_lengths_;
  std::vector<bool> begins_;
  size_t outside_ = 0;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_NETWORK_LABEL_SET_H_
