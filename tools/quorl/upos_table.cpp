#include "tools/quorl/upos_table.h"

namespace quorl_cli {
namespace {

struct UposEntry {
  std::string_view tag;
  const char* upos;
};

// jieba's tags (the ICTCLAS set) and the UD tag that fits each best. Where
// UD's Chinese treebanks have a habit it is followed: classifiers (q) are
// NOUN, the aspect markers 了 着 过 (ul uz ug) AUX, structural particles
// PART, localisers (f) ADP. Idioms and set phrases (i l, in ln) have no
// word class of their own, so they are X; x is what jieba gives punctuation
// and other symbols.
constexpr UposEntry kUposTable[] = {
    {"a", "ADJ"},   {"ad", "ADV"},    {"ag", "ADJ"},     {"an", "NOUN"},   {"b", "ADJ"},
    {"bg", "ADJ"},  {"c", "CCONJ"},   {"cc", "CCONJ"},   {"d", "ADV"},     {"df", "ADV"},
    {"dg", "ADV"},  {"e", "INTJ"},    {"eng", "X"},      {"f", "ADP"},     {"g", "X"},
    {"h", "PART"},  {"i", "X"},       {"in", "X"},       {"j", "NOUN"},    {"jn", "NOUN"},
    {"k", "PART"},  {"l", "X"},       {"ln", "X"},       {"m", "NUM"},     {"mg", "NUM"},
    {"mq", "NUM"},  {"n", "NOUN"},    {"ng", "NOUN"},    {"nr", "PROPN"},  {"nrfg", "PROPN"},
    {"nrt", "PROPN"}, {"ns", "PROPN"}, {"nt", "PROPN"},  {"nz", "PROPN"},  {"o", "INTJ"},
    {"p", "ADP"},   {"q", "NOUN"},    {"qe", "NOUN"},    {"qg", "NOUN"},   {"r", "PRON"},
    {"rg", "PRON"}, {"rr", "PRON"},   {"rz", "PRON"},    {"s", "NOUN"},    {"t", "NOUN"},
    {"tg", "NOUN"}, {"u", "PART"},    {"ud", "PART"},    {"ug", "AUX"},    {"uj", "PART"},
    {"ul", "AUX"},  {"uv", "PART"},   {"uz", "AUX"},     {"v", "VERB"},    {"vd", "VERB"},
    {"vg", "VERB"}, {"vi", "VERB"},   {"vn", "NOUN"},    {"vq", "VERB"},   {"x", "PUNCT"},
    {"y", "PART"},  {"yg", "PART"},   {"z", "ADJ"},      {"zg", "ADJ"},
};

}  // namespace

const char* UposOf(std::string_view jieba_tag) {
  if (jieba_tag.empty()) return "_";
  for (const UposEntry& entry : kUposTable) {
    if (entry.tag == jieba_tag) return entry.upos;
  }
  return "X";
}

}  // namespace quorl_cli
