// What a learned pass found for a sentence, kept for when the same sentence
// comes again: the driver and batch runs analyse one text several times
// (from the file, from the saved copy, from the string), and a network over
// every character costs far more than a look-up. A result depends only on
// its key (the sentence's words and tags, as the pass reads them), so a
// remembered one is the one the pass would compute. Keys are kept as two
// independent 64-bit digests and their length, so that even a sentence of
// megabytes costs a few bytes beside its value. Bounded in bytes; safe to
// use from many threads at once.
#ifndef QUORL_ENGINE_PASSES_SENTENCE_MEMO_H_
#define QUORL_ENGINE_PASSES_SENTENCE_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorl {

class SentenceMemo {
 public:
  // Keeps at most `budget` bytes of values (and a little for each entry).
  explicit SentenceMemo(size_t budget) : budget_(budget) {}
  SentenceMemo(const SentenceMemo&) = delete;
  SentenceMemo& operator=(const SentenceMemo&) = delete;

  // The value remembered for key into *value; false when there is none.
  bool Find(std::string_view key, std::string* value) const;
  // Remembers value for key; the entries used longest ago go when the
  // budget would be passed. A value larger than the budget is not kept.
  void Keep(std::string_view key, std::string value) const;

 private:
  struct Digest {
    uint64_t a, b, length;
    bool operator==(const Digest& other) const {
      return a == other.a && b == other.b && length == other.length;
    }
  };
  struct DigestHash {
    size_t operator()(const Digest& d) const { return static_cast<size_t>(d.a); }
  };
  using Entries = std::list<std::pair<Digest, std::string>>;  // most recently used last
  static Digest DigestOf(std::string_view key);

  size_t budget_;
  mutable std::mutex mutex_;
  mutable Entries entries_;
  mutable std::unordered_map<Digest, Entries::iterator, DigestHash> index_;
  mutable size_t bytes_ = 0;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PASSES_SENTENCE_MEMO_H_
