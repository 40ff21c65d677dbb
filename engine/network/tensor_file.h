// Parameter files of the lexical-analysis network: one float32 tensor each, in
// the layout its training runtime saves (a version, no LoD levels, a tensor
// version, a length-prefixed TensorDesc message, then the raw values).
#ifndef QUORL_ENGINE_NETWORK_TENSOR_FILE_H_
#define QUORL_ENGINE_NETWORK_TENSOR_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/status.h"

namespace quorl {

// Decodes a whole file's bytes into *values (row-major, product(shape) floats)
// when it holds exactly one float32 tensor of the given shape and nothing
// after it, every value finite. kPassUnavailable otherwise, with *why a short
// phrase ("dims 3x4, expected 3x5"); *values is then empty.
Status ParseTensor(std::string_view bytes, const std::vector<int64_t>& shape,
                   std::vector<float>* values, std::string* why);

// ParseTensor over the file at path. kPassUnavailable when the file is
// missing, unreadable or malformed; *error then names the file in one line.
Status ReadTensorFile(const std::string& path, const std::vector<int64_t>& shape,
                      std::vector<float>* values, std::string* error);

// The bytes of a valid file holding the tensor, for tests and seed corpora.
std::string EncodeTensor(const std::vector<int64_t>& shape, const std::vector<float>& values);

}  // namespace quorl

#endif  // QUORL_ENGINE_NETWORK_TENSOR_FILE_H_
