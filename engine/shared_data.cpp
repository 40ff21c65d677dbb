#include "engine/shared_data.h"

#include <atomic>
#include <memory>

#include "engine/core/data_dir.h"

namespace quorl {
namespace {

template <typename Data>
struct Loaded {
  std::unique_ptr<Data> data;
  std::string error;
};

// Function-local statics: loaded on first use, once, even with several threads.
const Loaded<Lexicon>& LexiconSlot() {
  static const Loaded<Lexicon> slot = [] {
    Loaded<Lexicon> loaded;
    loaded.data = Lexicon::Load(DataDir(), &loaded.error);
    return loaded;
  }();
  return slot;
}

const Loaded<SenseDictionary>& SensesSlot() {
  static const Loaded<SenseDictionary> slot = [] {
    Loaded<SenseDictionary> loaded;
    loaded.data = SenseDictionary::Load(DataDir() + "/cedict_ts.u8", &loaded.error);
    return loaded;
  }();
  return slot;
}

// Whether a pass asked for each data set, so that the errors name only the
// data a run needed (asking loads it).
std::atomic<bool> lexicon_tried{false};
std::atomic<bool> senses_tried{false};

}  // namespace

const Lexicon* SharedLexicon() {
  lexicon_tried = true;
  return LexiconSlot().data.get();
}

const SenseDictionary* SharedSenses() {
  senses_tried = true;
  return SensesSlot().data.get();
}

std::string DataLoadErrors() {
  std::string errors;
  const auto add = [&errors](const std::string& error) {
    if (error.empty()) return;
    if (!errors.empty()) errors += "; ";
    errors += error;
  };
  if (lexicon_tried && !LexiconSlot().data) add(LexiconSlot().error);
  if (senses_tried && !SensesSlot().data) add(SensesSlot().error);
  return errors;
}

}  // namespace quorl
