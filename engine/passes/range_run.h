// Running a pass on every core: the document's sentences (or paragraphs)
// are cut into ranges of about kRangeBytes of text, the same ranges however
// many threads there are, and each round of ranges goes through three
// steps: compute on the workers (reading the document only), place on the
// calling thread in document order (interning texts and reserving room, so
// that ids and layout are those of a run on one thread), then fill on the
// workers (each range writing only what place reserved for it). So the
// document comes out byte for byte the same for any thread count.
#ifndef QUORL_ENGINE_PASSES_RANGE_RUN_H_
#define QUORL_ENGINE_PASSES_RANGE_RUN_H_

#include <cstddef>
#include <vector>

#include "engine/core/document.h"
#include "engine/core/status.h"
#include "engine/core/worker_pool.h"

namespace quorl {

// Items [first, end): sentences or paragraphs, by document-wide index.
struct ItemRange {
  int first;
  int end;
};

inline constexpr size_t kRangeBytes = size_t{64} << 10;

std::vector<ItemRange> SentenceRanges(const Document& document);
std::vector<ItemRange> ParagraphRanges(const Document& document);

// The words of a range of sentences, by document-wide index.
ItemRange WordsOf(const Document& document, ItemRange sentences);

// Rounds of this many ranges per thread: enough to even out the work,
// few enough that a round's results stay small.
inline constexpr size_t kRangesPerThread = 4;

// The three steps, over every range: compute(range, &result) and
// fill(range, result) on the pool, place(range, result) -> Status in
// between, in document order; the first status place does not give kOk
// ends the run with it. Result must be default-constructible.
template <typename Result, typename Compute, typename Place, typename Fill>
Status RunRanges(const std::vector<ItemRange>& ranges, const WorkerPool& pool, Compute compute,
                 Place place, Fill fill) {
  const size_t round_size = static_cast<size_t>(pool.threads()) * kRangesPerThread;
  std::vector<Result> results;
  for (size_t start = 0; start < ranges.size(); start += round_size) {
    const size_t count = std::min(round_size, ranges.size() - start);
    results.assign(count, Result());
    pool.Run(count, [&](size_t i) { compute(ranges[start + i], &results[i]); });
    for (size_t i = 0; i < count; ++i) {
      if (Status status = place(ranges[start + i], results[i]); status != Status::kOk) {
        return status;
      }
    }
    pool.Run(count, [&](size_t i) { fill(ranges[start + i], results[i]); });
  }
  return Status::kOk;
}

}  // namespace quorl

#endif  // QUORL_ENGINE_PASSES_RANGE_RUN_H_
