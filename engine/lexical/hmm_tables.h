// jieba's hidden-Markov tables as read from their Python modules, before
// they are compiled into a model: posseg's start, transition and emission
// log-probabilities over (B/M/E/S, tag) states and its table of the states
// each character may take; finalseg's tables are only checked.
#ifndef QUORL_ENGINE_LEXICAL_HMM_TABLES_H_
#define QUORL_ENGINE_LEXICAL_HMM_TABLES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/status.h"
#include "engine/lexical/tag_set.h"

namespace quorl::lexical {

// A state ('B', "nr") packed as position << 16 | tag, position 0..3 for B E M S.
using StateKey = uint32_t;
inline StateKey MakeStateKey(int position, TagId tag) {
  return static_cast<StateKey>(position) << 16 | tag;
}
inline int KeyPosition(StateKey key) { return static_cast<int>(key >> 16); }
inline TagId KeyTag(StateKey key) { return static_cast<TagId>(key & 0xFFFF); }
inline constexpr char kPositionLetters[] = "BEMS";

struct PossegTables {
  struct Start {
    StateKey state;
    double log_prob;
  };
  // group: which entry of the outer dict this came from; a repeated outer
  // key replaces the earlier entry's whole inner dict, as in Python.
  struct Transition {
    uint32_t group;
    StateKey to;
    double log_prob;
  };
  struct Emission {
    uint32_t group;
    char32_t ch;
    double log_prob;
  };
  struct CharStates {
    char32_t ch;
    uint32_t begin, count;  // into state_pool
  };
  std::vector<Start> start;
  std::vector<StateKey> trans_keys;  // the transition table's outer keys, by group
  std::vector<Transition> trans;
  std::vector<StateKey> emit_keys;   // the emission table's outer keys, by group
  std::vector<Emission> emit;        // one-character keys only: no others can match
  std::vector<CharStates> char_states;
  std::vector<StateKey> state_pool;
};

// Each Read takes a module's text and its path for errors ("path: line N: ...");
// kBadData when the module is malformed.
Status ReadPossegStart(std::string_view text, const std::string& file, TagSet* tags,
                     PossegTables* out, std::string* error);
Status ReadPossegTrans(std::string_view text, const std::string& file, TagSet* tags,
                     PossegTables* out, std::string* error);
Status ReadPossegEmit(std::string_view text, const std::string& file, TagSet* tags,
                    PossegTables* out, std::string* error);
Status ReadPossegCharStates(std::string_view text, const std::string& file, TagSet* tags,
                          PossegTables* out, std::string* error);

// The finalseg tables: start {state: p}, trans {state: {state: p}},
// emit {state: {char: p}}, states 'B' 'E' 'M' 'S'. Checked, not kept: the
// tagger's own model decides unknown words.
enum class FinalsegTable { kStart, kTrans, kEmit };
Status CheckFinalsegTable(std::string_view text, const std::string& file, FinalsegTable table,
                        std::string* error);

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_HMM_TABLES_H_
