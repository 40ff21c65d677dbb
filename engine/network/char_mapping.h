// Characters the network never met in training keep the random embedding rows
// they started with; each is read as the trained character it stands for.
#ifndef QUORL_ENGINE_NETWORK_CHAR_MAPPING_H_
#define QUORL_ENGINE_NETWORK_CHAR_MAPPING_H_

namespace quorl {

// The character whose embedding the network should see for cp: full-width
// ASCII forms as ASCII, the ideographic space as a space, capitals as small
// letters, CJK quotes, brackets, dashes and ellipses as their ASCII marks.
// Every other character maps to itself.
char32_t MapUntrainedChar(char32_t cp);

}  // namespace quorl

#endif  // QUORL_ENGINE_NETWORK_CHAR_MAPPING_H_
