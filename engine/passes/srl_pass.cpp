// SRL: the arguments of every predicate, read from the parse.
#include <vector>

#include "engine/algorithms/labels.h"
#include "engine/algorithms/role_labeler.h"
#include "engine/passes/passes.h"
#include "engine/passes/range_run.h"
#include "engine/passes/sentence_words.h"

namespace quorl {
namespace {

// A range's predicates, each with its arguments, in word order.
struct Labelled {
  struct Predicate {
    int word;
    uint32_t first;  // into arguments
    uint16_t count;
  };
  std::vector<Predicate> predicates;
  std::vector<ArgumentRecord> arguments;  // types as indices into `types` until placed
  LocalTexts types;
  uint32_t first_argument = 0;
  bool too_many = false;  // a predicate with more arguments than a word holds
};

}  // namespace

// Workers gather each range's arguments, the calling thread interns their types and reserves room,
// and workers then write each predicate's slice.
Status RunSrl(Document& document, const Resources& resources) {
  document.ClearResult(WordResult::kArguments);
  // Shared by all ranges but touched only in the place step, on the calling thread, so it needs no
  // lock.
  StableTextIds ids(document);
  return RunRanges<Labelled>(
      SentenceRanges(document), *resources.workers(),
      [&](ItemRange range, Labelled* out) {
        SentenceWords sentence;
        std::vector<Argument> arguments;
        for (int s = range.first; s < range.end; ++s) {
          sentence.Load(document, s, /*with_parse=*/true);
          const RoleLabeler labeler(sentence.words(), sentence.parse());
          for (size_t i = 0; i < sentence.words().size(); ++i) {
            labeler.ArgumentsOf(static_cast<int>(i), &arguments);
            if (arguments.empty()) continue;
            // The count is held in 16 bits: 65535 arguments fit, 65536 would wrap to 0. Compute
            // returns no status, so the flag carries the failure to place.
            if (arguments.size() > UINT16_MAX) {
              out->too_many = true;
              return;
            }
            // Recorded before its arguments are appended, so the list's size is the index of its
            // first: predicates with 2 and 3 arguments start at 0 and 2.
            out->predicates.push_back({sentence.first_word() + static_cast<int>(i),
                                       static_cast<uint32_t>(out->arguments.size()),
                                       static_cast<uint16_t>(arguments.size())});
            for (const Argument& argument : arguments) {
              // One text is added per argument, so item j of types belongs to argument j; the type
              // stays 0 until place has the ids.
              out->types.Add(Spelling(argument.type));
              out->arguments.push_back({0, argument.first, argument.last});
            }
          }
        }
      },
      [&](ItemRange, Labelled& out) {
        if (out.too_many) return Status::kTooLarge;
        out.types.Intern(&ids);
        for (size_t j = 0; j < out.arguments.size(); ++j) out.arguments[j].type = out.types.IdOf(j);
        return document.ReserveArgumentRun(out.arguments.size(), &out.first_argument);
      },
      [&](ItemRange, const Labelled& out) {
        for (const Labelled::Predicate& predicate : out.predicates) {
          // Turns the range's own index into the document's: with first_argument 100, a predicate
          // whose first is 2 is stored from 102.
          document.FillArguments(predicate.word, out.first_argument + predicate.first,
                                 out.arguments.data() + predicate.first, predicate.count);
        }
      });
}

}  // namespace quorl
