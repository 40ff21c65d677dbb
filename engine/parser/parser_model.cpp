/*
 * Reads and writes the binary model file: a 16-byte header, a table of ten section entries, then
 * the sections. Load hands the file's bytes to FromBytes, which validates them from the outside in
 * and builds the model in a local object, given to the caller at the end. Serialize writes the
 * same layout from ParserModelData but checks nothing, so data that breaks the reader's rules,
 * such as unsorted keys, is written and then refused on loading. A change of layout has to be made
 * on both sides.
 */
#include "engine/parser/parser_model.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/file_io.h"
#include "engine/parser/arc_eager.h"
#include "engine/parser/parser_features.h"

namespace quorl {
namespace {

// Serialize depends on this too: the Put functions append values in memory order, without swapping
// bytes.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "model arrays are read in place as little-endian values");

constexpr char kMagic[8] = {'Q', 'R', 'L', 'P', 'A', 'R', 'S', 'E'};
constexpr uint32_t kVersion = 2;
constexpr uint32_t kSectionCount = 10;
// The magic takes 8 bytes, the version and the section count 4 each. A table entry is an id, a
// zero word, an offset and a size: 4 + 4 + 8 + 8 = 24.
constexpr size_t kHeaderSize = 16;
constexpr size_t kSectionEntrySize = 24;
// Labels and tags are stored in a byte per word.
constexpr uint32_t kMaxNames = 250;

// The numbers are stored in the file and also index the section arrays, so they must run from 1 to
// kSectionCount. Keys, row ends and entries of a table must stay adjacent and in this order,
// because AppendRows writes to three strings in a row.
enum SectionId : uint32_t {
  kMeta = 1,
  kLabels = 2,
  kTags = 3,
  kParserKeys = 4,
  kParserRowEnds = 5,
  kParserEntries = 6,
  kTaggerKeys = 7,
  kTaggerRowEnds = 8,
  kTaggerEntries = 9,
  kScorer = 10,  // empty when the model has no scorer
};
// Six fields of 4 bytes: feature version at 0, label count at 4, tag count at 8, parser scale at
// 12, tagger scale at 16, flags at 20.
constexpr size_t kMetaSize = 24;
constexpr uint32_t kUsesNetwork = 1;

// Copies rather than casting the pointer, since section offsets in a file aren't required to be
// aligned.
uint32_t ReadU32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint64_t ReadU64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
float ReadF32(const char* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

void PutU32(uint32_t v, std::string* out) { out->append(reinterpret_cast<const char*>(&v), 4); }
void PutU64(uint64_t v, std::string* out) { out->append(reinterpret_cast<const char*>(&v), 8); }
void PutF32(float v, std::string* out) { out->append(reinterpret_cast<const char*>(&v), 4); }

// Ends each name with a zero byte, so {"a", "bc"} takes 5 bytes. An empty name, or one with a zero
// byte inside, would not read back.
std::string NameList(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    out += name;
    out += '\0';
  }
  return out;
}

// Refuses an empty name, a last name without its zero byte, and any number of names other than
// count. No bytes with a count of 0 is valid, which is how a model without tags looks.
bool ParseNames(std::string_view bytes, uint32_t count, std::vector<std::string>* names) {
  names->clear();
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\0', pos);
    if (end == std::string_view::npos || end == pos || names->size() >= count) return false;
    names->emplace_back(bytes.substr(pos, end - pos));
    pos = end + 1;
  }
  return names->size() == count;
}

// Checks and copies one table's three sections; class_count bounds its classes.
bool ParseRows(std::string_view keys, std::string_view ends, std::string_view entries,
               float scale, size_t class_count, WeightRows* rows) {
  // A key takes 8 bytes, a row end 4, and an entry 4, half for the class and half for the value.
  if (keys.size() % 8 != 0 || ends.size() % 4 != 0 || entries.size() % 4 != 0) return false;
  const size_t n = keys.size() / 8;
  const size_t m = entries.size() / 4;
  // There is one row end per key, and row ends are 32-bit indices, so the number of entries has to
  // fit as well.
  if (ends.size() / 4 != n || m > UINT32_MAX) return false;
  if (!std::isfinite(scale) || scale <= 0) return false;
  rows->keys.resize(n);
  rows->row_ends.resize(n);
  rows->entries.resize(m);
  // With no rows the pointers may be null, which memcpy doesn't allow even for zero bytes.
  if (n > 0) {
    std::memcpy(rows->keys.data(), keys.data(), keys.size());
    std::memcpy(rows->row_ends.data(), ends.data(), ends.size());
  }
  // Copies the file's bytes straight over the structs, so WeightEntry must stay 4 bytes, cls
  // before value, as AppendRows writes them.
  if (m > 0) std::memcpy(rows->entries.data(), entries.data(), entries.size());
  rows->scale = scale;
  uint64_t previous_key = 0;
  uint32_t previous_end = 0;
  // Row k holds the entries from the previous row's end up to its own. Ends 2, 2, 5 mean entries 0
  // and 1, an empty row, then entries 2 to 4. Keys must rise strictly, which also rules out
  // duplicates.
  for (size_t k = 0; k < n; ++k) {
    if (rows->keys[k] <= previous_key) return false;  // also rejects a zero key
    if (rows->row_ends[k] < previous_end || rows->row_ends[k] > m) return false;
    previous_key = rows->keys[k];
    previous_end = rows->row_ends[k];
  }
  // The last row must end at the last entry, so none is left without a key. With no keys, this
  // refuses any entries at all.
  if (previous_end != m) return false;
  // Classes index a score array with one slot per class, so a larger one would reach past its end.
  for (const WeightEntry& entry : rows->entries) {
    if (entry.cls >= class_count) return false;
  }
  return true;
}

void AppendRows(const WeightRows& rows, std::string sections[3]) {
  for (uint64_t key : rows.keys) PutU64(key, &sections[0]);
  for (uint32_t end : rows.row_ends) PutU32(end, &sections[1]);
  for (const WeightEntry& entry : rows.entries) {
    sections[2].append(reinterpret_cast<const char*>(&entry.cls), 2);
    sections[2].append(reinterpret_cast<const char*>(&entry.value), 2);
  }
}

// Sets the message and returns the status in one step, so that a failed check can return it
// directly.
Status Damaged(const std::string& name, const std::string& what, std::string* error) {
  *error = "parser model " + name + ": " + what;
  return Status::kPassUnavailable;
}

}  // namespace

Status ParserModel::Load(const std::string& path, std::unique_ptr<ParserModel>* model,
                         std::string* error) {
  std::string bytes;
  if (ReadWholeFile(path, &bytes, nullptr, kDataFileLimits) != Status::kOk) {
    *error = "parser model " + path + ": cannot read the file";
    return Status::kIoError;
  }
  return FromBytes(bytes, path, model, error);
}

// The order of the checks matters: sizes are tested before the fields they cover are read, and the
// label count is validated before it bounds the weights.
Status ParserModel::FromBytes(std::string_view bytes, const std::string& name,
                              std::unique_ptr<ParserModel>* model, std::string* error) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 8) != 0) {
    return Damaged(name, "not a parser model (bad magic)", error);
  }
  if (ReadU32(bytes.data() + 8) != kVersion) {
    return Damaged(name, "unsupported format version", error);
  }
  // The smallest size that holds the whole table is 16 + 10 * 24 = 256 bytes.
  if (ReadU32(bytes.data() + 12) != kSectionCount ||
      bytes.size() < kHeaderSize + kSectionCount * kSectionEntrySize) {
    return Damaged(name, "truncated or malformed section table", error);
  }
  // Slot 0 stays unused so that a section's id is its index.
  std::string_view sections[kSectionCount + 1];
  bool seen[kSectionCount + 1] = {};
  for (uint32_t k = 0; k < kSectionCount; ++k) {
    const char* entry = bytes.data() + kHeaderSize + k * kSectionEntrySize;
    uint32_t id = ReadU32(entry);
    uint64_t offset = ReadU64(entry + 8);
    uint64_t size = ReadU64(entry + 16);
    // Ten entries with ids from 1 to 10 and no repeats mean that each section is present, so later
    // code needn't look for missing ones.
    if (id == 0 || id > kSectionCount || seen[id] || ReadU32(entry + 4) != 0) {
      return Damaged(name, "malformed section table", error);
    }
    // Compares by subtraction because offset + size could wrap around: offset 300 with size 2^64 -
    // 1 would add up to 299 and pass.
    if (offset > bytes.size() || size > bytes.size() - offset) {
      return Damaged(name, "a section runs past the end of the file (truncated?)", error);
    }
    seen[id] = true;
    // A view into the caller's bytes; ParseNames and ParseRows copy what the model keeps.
    sections[id] = bytes.substr(offset, size);
  }
  if (sections[kMeta].size() != kMetaSize) return Damaged(name, "malformed header", error);
  const char* meta = sections[kMeta].data();
  // The constructor is private, so std::make_unique couldn't call it.
  auto result = std::unique_ptr<ParserModel>(new ParserModel());
  result->feature_version_ = ReadU32(meta);
  if (result->feature_version_ != kParserFeatureVersion) {
    return Damaged(name, "trained for other feature templates", error);
  }
  const uint32_t flags = ReadU32(meta + 20);
  // A flag bit this reader doesn't know makes it refuse the file instead of ignoring the bit.
  if ((flags & ~kUsesNetwork) != 0) return Damaged(name, "unknown flags", error);
  result->uses_network_ = (flags & kUsesNetwork) != 0;
  const uint32_t label_count = ReadU32(meta + 4);
  const uint32_t tag_count = ReadU32(meta + 8);
  if (label_count == 0 || label_count > kMaxNames || tag_count > kMaxNames ||
      !ParseNames(sections[kLabels], label_count, &result->labels_) ||
      !ParseNames(sections[kTags], tag_count, &result->tags_)) {
    return Damaged(name, "malformed label or tag names", error);
  }
  // A label's position in the file is its index everywhere else, so label_values_ is filled in the
  // same order as labels_.
  for (int l = 0; l < static_cast<int>(label_count); ++l) {
    const std::optional<DependencyLabel> value = DependencyLabelNamed(result->labels_[l]);
    if (!value) return Damaged(name, "unknown label \"" + result->labels_[l] + "\"", error);
    result->label_values_.push_back(*value);
    if (*value == DependencyLabel::kRoot) result->root_label_ = l;
  }
  // root_label_ starts at -1 and stays so if no name mapped to the root label.
  if (result->root_label_ < 0) return Damaged(name, "no root label", error);
  WeightRows parser;
  WeightRows tagger;
  if (!ParseRows(sections[kParserKeys], sections[kParserRowEnds], sections[kParserEntries],
                 ReadF32(meta + 12), ActionCount(static_cast<int>(label_count)), &parser) ||
      !ParseRows(sections[kTaggerKeys], sections[kTaggerRowEnds], sections[kTaggerEntries],
                 ReadF32(meta + 16), tag_count, &tagger)) {
    return Damaged(name, "malformed weights", error);
  }
  // With zero classes ParseRows refuses any entry but still accepts keys whose rows are empty;
  // those are caught here.
  if (tag_count == 0 && !tagger.keys.empty()) return Damaged(name, "tagger without tags", error);
  if (!sections[kScorer].empty()) {
    std::string why;
    if (ParseArcScorer(sections[kScorer], &result->scorer_, &why) != Status::kOk) {
      return Damaged(name, why, error);
    }
    // Compares the number of labels, not their names.
    if (result->scorer_.shape.labels != label_count) {
      return Damaged(name, "the scorer's labels are not the parser's", error);
    }
    result->has_scorer_ = true;
  }
  result->parser_ = WeightTable(std::move(parser));
  result->tagger_ = WeightTable(std::move(tagger));
  *model = std::move(result);
  return Status::kOk;
}

// Builds each section in memory first, since the table in front of them needs their sizes.
std::string ParserModel::Serialize(const ParserModelData& data) {
  std::string sections[kSectionCount + 1];
  PutU32(data.feature_version, &sections[kMeta]);
  PutU32(static_cast<uint32_t>(data.labels.size()), &sections[kMeta]);
  PutU32(static_cast<uint32_t>(data.tags.size()), &sections[kMeta]);
  PutF32(data.parser.scale, &sections[kMeta]);
  PutF32(data.tagger.scale, &sections[kMeta]);
  PutU32(data.uses_network ? kUsesNetwork : 0, &sections[kMeta]);
  sections[kLabels] = NameList(data.labels);
  sections[kTags] = NameList(data.tags);
  AppendRows(data.parser, &sections[kParserKeys]);
  AppendRows(data.tagger, &sections[kTaggerKeys]);
  if (data.has_scorer) sections[kScorer] = SerializeArcScorer(data.scorer);

  std::string out(kMagic, 8);
  PutU32(kVersion, &out);
  PutU32(kSectionCount, &out);
  // Sections start on 8-byte boundaries after the table, in id order.
  uint64_t offset = kHeaderSize + kSectionCount * kSectionEntrySize;
  // Offsets grow by the size rounded up to 8. The first section starts at 256 and has 24 bytes, so
  // the labels start at 280; if they take 5 bytes, the tags start at 288.
  uint64_t offsets[kSectionCount + 1] = {};
  for (uint32_t id = 1; id <= kSectionCount; ++id) {
    offsets[id] = offset;
    offset += (sections[id].size() + 7) / 8 * 8;
  }
  // Records the size without padding. Were it included, ParseNames would meet the padding zeros as
  // empty names and refuse the file.
  for (uint32_t id = 1; id <= kSectionCount; ++id) {
    PutU32(id, &out);
    PutU32(0, &out);
    PutU64(offsets[id], &out);
    PutU64(sections[id].size(), &out);
  }
  // The padding must agree with the rounding above: 5 bytes get 3 zeros, and the outer % 8 gives a
  // multiple of 8 none instead of 8.
  for (uint32_t id = 1; id <= kSectionCount; ++id) {
    out += sections[id];
    out.append((8 - sections[id].size() % 8) % 8, '\0');
  }
  return out;
}

}  // namespace quorl
