#include "engine/algorithms/sense_dictionary.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/core/file_io.h"
#include "engine/core/text_view.h"

namespace quorl {
namespace {

// Entries are chained through 32-bit links, two per entry; no dictionary comes
// near the size where they would overflow.
constexpr uint32_t kNoLink = UINT32_MAX;
constexpr size_t kMaxFileBytes = size_t{1} << 31;

// Views into the dictionary's own copy of the file.
struct Entry {
  std::string_view traditional;
  std::string_view simplified;
  std::string_view reading;
  std::string_view glosses;  // between the first and the last slash
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// "Traditional Simplified [reading] /gloss/.../gloss/"; false for anything
// else, including an entry without a single non-empty gloss.
bool ParseEntry(std::string_view line, Entry* entry) {
  size_t pos = 0;
  auto skip_blanks = [&] {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
  };
  auto headword = [&] {
    size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    return line.substr(start, pos - start);
  };
  auto plausible = [](std::string_view word) {
    return !word.empty() && word.find_first_of("[]/") == std::string_view::npos;
  };

  entry->traditional = headword();
  skip_blanks();
  entry->simplified = headword();
  skip_blanks();
  if (!plausible(entry->traditional) || !plausible(entry->simplified)) return false;
  if (pos >= line.size() || line[pos] != '[') return false;
  size_t close = line.find(']', pos);
  if (close == std::string_view::npos) return false;
  entry->reading = TrimBlanks(line.substr(pos + 1, close - pos - 1));
  if (entry->reading.empty() || entry->reading.find('[') != std::string_view::npos) return false;
  pos = close + 1;
  skip_blanks();
  std::string_view rest = line.substr(pos);
  if (rest.size() < 2 || rest.front() != '/' || rest.back() != '/') return false;
  entry->glosses = rest.substr(1, rest.size() - 2);
  return entry->glosses.find_first_not_of('/') != std::string_view::npos;
}

// Calls f for each non-empty gloss; empty ones ("//") are no sense at all.
template <typename F>
void ForEachGloss(std::string_view glosses, F f) {
  while (!glosses.empty()) {
    size_t slash = glosses.find('/');
    std::string_view gloss = glosses.substr(0, slash);
    if (!gloss.empty()) f(gloss);
    if (slash == std::string_view::npos) break;
    glosses.remove_prefix(slash + 1);
  }
}

std::string TagReading(std::string_view reading) {
  std::string out;
  out.reserve(reading.size());
  for (char c : reading) {
    if (c == ' ') continue;
    bool kept =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':';
    out.push_back(kept ? c : '_');
  }
  return out;
}

// What a gloss is, as far as choosing goes.
enum class Kind {
  kPlain,
  kVariant,     // "variant of X", "old variant of X", "Japanese variant of X" ...
  kNote,        // a pointer or a remark, no meaning of its own: "see X", "CL:X" ...
  kSurname,     // "surname Zhang", "(surname) Bittner"
  kClassifier,  // "classifier for flat objects", "measure word for ..."
};

// A variant gloss says "variant of" after at most a few qualifying words
// ("erhua", "(old)"); a longer lead-in is a meaning that merely mentions one.
bool IsVariant(std::string_view gloss) {
  constexpr std::string_view kMarker = "variant of";
  size_t at = gloss.find(kMarker);
  if (at == std::string_view::npos || at > 32) return false;
  std::string_view lead = gloss.substr(0, at);
  if (!lead.empty() && lead.back() != ' ' && lead.back() != '(') return false;
  if (lead.find(',') != std::string_view::npos) return false;
  return lead.find('(', 1) == std::string_view::npos;
}

Kind KindOf(std::string_view gloss) {
  if (IsVariant(gloss)) return Kind::kVariant;
  // "abbr. for X" stays plain: for an abbreviation the expansion is its meaning.
  for (std::string_view note :
       {"see ", "CL:", "same as ", "also written ", "also pr. ", "Taiwan pr. ", "also read "}) {
    if (StartsWith(gloss, note)) return Kind::kNote;
  }
  if (StartsWith(gloss, "surname ") || StartsWith(gloss, "(surname)")) return Kind::kSurname;
  if (StartsWith(gloss, "classifier ") || StartsWith(gloss, "(classifier") ||
      StartsWith(gloss, "measure word")) {
    return Kind::kClassifier;
  }
  return Kind::kPlain;
}

// "to learn", also behind a qualifier: "(of a machine) to operate", "fig. to ...".
bool IsVerbGloss(std::string_view gloss) {
  while (!gloss.empty() && gloss.front() == '(') {
    size_t close = gloss.find(')');
    if (close == std::string_view::npos) return false;
    gloss = TrimBlanks(gloss.substr(close + 1));
  }
  for (std::string_view qualifier : {"lit. ", "fig. "}) {
    if (StartsWith(gloss, qualifier)) gloss.remove_prefix(qualifier.size());
  }
  return StartsWith(gloss, "to ");
}

// What a part-of-speech tag asks of a sense.
struct Wanted {
  bool verb;        // v, vd, vg, vi ... but not vn, a verb used as a noun
  bool proper;      // nr*, ns*, nt*, nz*: CEDICT spells their readings with a capital
  bool surname;     // nr*: person names
  bool classifier;  // q*, mq
  bool particle;    // u*, y: CEDICT gives particles their neutral-tone reading
};

Wanted WantedBy(std::string_view pos) {
  Wanted wanted{};
  wanted.verb = StartsWith(pos, "v") && pos != "vn";
  wanted.surname = StartsWith(pos, "nr");
  wanted.proper =
      wanted.surname || StartsWith(pos, "ns") || StartsWith(pos, "nt") || StartsWith(pos, "nz");
  wanted.classifier = StartsWith(pos, "q") || pos == "mq";
  wanted.particle = StartsWith(pos, "u") || pos == "y";
  return wanted;
}

struct Candidate {
  const Entry* entry;
  std::string_view gloss;
  uint32_t number;  // 1-based among the word's glosses of the same tag reading
};

std::string TagOf(const Candidate& candidate) {
  return TagReading(candidate.entry->reading) + "." + std::to_string(candidate.number);
}

// Lower is better, compared member by member; ties go to file order.
//   skipped         variants and notes always; surnames and classifiers unless
//                   the tag asks for them
//   wrong_case      a capitalised reading for a tag other than a proper noun's,
//                   or a lower-case one for a proper noun
//   wrong_tone      for a particle, a reading not in the neutral tone
//   unwanted_kind   for a name or classifier tag, any other sense
//   wrong_verbness  "to ..." for a tag other than a verb's, or not for a verb
struct Rank {
  int skipped;
  int wrong_case;
  int wrong_tone;
  int unwanted_kind;
  int wrong_verbness;

  bool operator<(const Rank& other) const {
    return std::tie(skipped, wrong_case, wrong_tone, unwanted_kind, wrong_verbness) <
           std::tie(other.skipped, other.wrong_case, other.wrong_tone, other.unwanted_kind,
                    other.wrong_verbness);
  }
};

Rank RankOf(const Candidate& candidate, const Wanted& wanted) {
  Kind kind = KindOf(candidate.gloss);
  bool special = (kind == Kind::kSurname && wanted.surname) ||
                 (kind == Kind::kClassifier && wanted.classifier);
  bool skipped = kind == Kind::kVariant || kind == Kind::kNote ||
                 ((kind == Kind::kSurname || kind == Kind::kClassifier) && !special);
  char first = candidate.entry->reading.front();
  bool capital = first >= 'A' && first <= 'Z';
  Rank rank;
  rank.skipped = skipped;
  rank.wrong_case = capital != wanted.proper;
  rank.wrong_tone = wanted.particle && candidate.entry->reading.back() != '5';
  rank.unwanted_kind = (wanted.surname || wanted.classifier) && !special;
  rank.wrong_verbness = IsVerbGloss(candidate.gloss) != wanted.verb;
  return rank;
}

}  // namespace

struct SenseDictionary::Impl {
  struct Chain {
    uint32_t head;
    uint32_t tail;
  };

  std::string text;
  std::vector<Entry> entries;
  // Link i * 2 continues the list of entry i's simplified form, i * 2 + 1 that
  // of its traditional form, so a word's list needs no storage of its own.
  std::vector<uint32_t> next;
  std::unordered_map<std::string_view, Chain> index;
  size_t malformed = 0;

  void Add(std::string_view word, uint32_t link) {
    auto [it, inserted] = index.try_emplace(word, Chain{link, link});
    if (!inserted) {
      next[it->second.tail] = link;
      it->second.tail = link;
    }
  }

  // The word's senses in file order, numbered for their tags.
  std::vector<Candidate> Candidates(std::string_view word) const {
    std::vector<Candidate> out;
    auto it = index.find(word);
    if (it == index.end()) return out;
    std::vector<std::pair<std::string, uint32_t>> counts;  // tag reading -> glosses so far
    for (uint32_t link = it->second.head; link != kNoLink; link = next[link]) {
      const Entry& entry = entries[link / 2];
      std::string reading = TagReading(entry.reading);
      auto count = std::find_if(counts.begin(), counts.end(),
                                [&](const auto& c) { return c.first == reading; });
      if (count == counts.end()) count = counts.insert(counts.end(), {std::move(reading), 0});
      ForEachGloss(entry.glosses, [&](std::string_view gloss) {
        out.push_back(Candidate{&entry, gloss, ++count->second});
      });
    }
    return out;
  }
};

SenseDictionary::SenseDictionary() : impl_(std::make_unique<Impl>()) {}
SenseDictionary::~SenseDictionary() = default;

Status SenseDictionary::Load(const std::string& path, std::unique_ptr<SenseDictionary>* out,
                             std::string* error) {
  out->reset();
  auto fail = [&](Status status, const std::string& why) {
    if (error) *error = path + ": " + why;
    return status;
  };
  // Only a regular file: a FIFO or device in its place must not block the
  // load or read without end.
  std::string text, reason;
  if (Status status = ReadWholeFile(path, &text, &reason, ReadLimits{true, kMaxFileBytes});
      status != Status::kOk) {
    if (status == Status::kTooLarge) return fail(Status::kBadData, "too large for a dictionary");
    if (error) *error = reason;
    return Status::kPassUnavailable;
  }

  std::string why;
  if (Status status = FromText(std::move(text), out, &why); status != Status::kOk) {
    return fail(status, why);
  }
  return Status::kOk;
}

Status SenseDictionary::FromText(std::string text, std::unique_ptr<SenseDictionary>* out,
                                 std::string* error) {
  out->reset();
  if (text.size() > kMaxFileBytes) {
    if (error) *error = "too large for a dictionary";
    return Status::kBadData;
  }
  std::unique_ptr<SenseDictionary> dictionary(new SenseDictionary());
  Impl& impl = *dictionary->impl_;
  impl.text = std::move(text);
  std::string_view rest = impl.text;
  if (StartsWith(rest, "\xEF\xBB\xBF")) rest.remove_prefix(3);

  size_t lines = static_cast<size_t>(std::count(rest.begin(), rest.end(), '\n')) + 1;
  impl.entries.reserve(lines);
  impl.next.reserve(lines * 2);
  impl.index.reserve(lines);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = TrimBlanks(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    Entry entry;
    if (!ParseEntry(line, &entry)) {
      ++impl.malformed;
      continue;
    }
    auto link = static_cast<uint32_t>(impl.entries.size() * 2);
    impl.entries.push_back(entry);
    impl.next.push_back(kNoLink);
    impl.next.push_back(kNoLink);
    impl.Add(entry.simplified, link);
    if (entry.traditional != entry.simplified) impl.Add(entry.traditional, link + 1);
  }
  if (impl.entries.empty()) {
    if (error) {
      *error = "no dictionary entry (" + std::to_string(impl.malformed) + " malformed lines)";
    }
    return Status::kBadData;
  }
  *out = std::move(dictionary);
  return Status::kOk;
}

// The best sense by RankOf. When every sense is one the tag does not ask for
// (all variants, pointers, surnames for a noun ...), the first that is not a
// variant still says more than nothing; failing that, the first.
std::optional<Sense> SenseDictionary::Choose(std::string_view word, std::string_view pos) const {
  std::vector<Candidate> candidates = impl_->Candidates(word);
  if (candidates.empty()) return std::nullopt;
  Wanted wanted = WantedBy(pos);
  const Candidate* best = &candidates.front();
  Rank best_rank = RankOf(*best, wanted);
  for (const Candidate& candidate : candidates) {
    Rank rank = RankOf(candidate, wanted);
    if (rank < best_rank) {
      best = &candidate;
      best_rank = rank;
    }
  }
  if (best_rank.skipped) {
    auto not_variant = std::find_if(candidates.begin(), candidates.end(), [](const Candidate& c) {
      return KindOf(c.gloss) != Kind::kVariant;
    });
    best = not_variant != candidates.end() ? &*not_variant : &candidates.front();
  }
  return Sense{TagOf(*best), std::string(best->gloss)};
}

std::vector<Sense> SenseDictionary::Senses(std::string_view word) const {
  std::vector<Sense> out;
  for (const Candidate& candidate : impl_->Candidates(word)) {
    out.push_back(Sense{TagOf(candidate), std::string(candidate.gloss)});
  }
  return out;
}

size_t SenseDictionary::entry_count() const { return impl_->entries.size(); }
size_t SenseDictionary::malformed_lines() const { return impl_->malformed; }

}  // namespace quorl
