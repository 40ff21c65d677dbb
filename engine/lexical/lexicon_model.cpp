/*
 * Builds a complete lexicon model in one of two ways: by parsing a data folder's text files, or by
 * reading back the bytes an earlier model saved. Compile fills one tag set from the dictionary and
 * the tagging tables, then builds the tagging model over it. Save and Restore must handle the same
 * fields in the same order. Both builders fill a local model and move it out at the end, so a
 * failure leaves the caller's model untouched.
 */
#include "engine/lexical/lexicon_model.h"

#include <utility>

#include "engine/lexical/binary_io.h"
#include "engine/lexical/data_files.h"
#include "engine/lexical/hmm_tables.h"

namespace quorl::lexical {
namespace {

void InternRuleTags(LexiconModel* model) {
  model->x_tag = model->tags.Intern("x");
  model->m_tag = model->tags.Intern("m");
  model->eng_tag = model->tags.Intern("eng");
}

}  // namespace

Status LexiconModel::Compile(const std::string& data_dir, LexiconModel* out,
                             std::string* error) {
  LexiconModel model;
  InternRuleTags(&model);
  std::string text;
  std::string path;
  // Each call overwrites text and path, so a file has to be parsed before the next is read.
  const auto read = [&](DataFile f) {
    path = DataFilePath(data_dir, f);
    return ReadDataFile(path, &text, error);
  };
  Status status = read(kDictFile);
  if (status == Status::kOk) status = PrefixDictionary::Read(text, path, &model.tags, &model.dict, error);
  const std::pair<DataFile, FinalsegTable> finalseg[] = {
      {kFinalsegStartFile, FinalsegTable::kStart},
      {kFinalsegTransFile, FinalsegTable::kTrans},
      {kFinalsegEmitFile, FinalsegTable::kEmit},
  };
  // These tables are only checked: nothing from them goes into the model.
  for (const auto& [file, table] : finalseg) {
    if (status == Status::kOk) status = read(file);
    if (status == Status::kOk) status = CheckFinalsegTable(text, path, table, error);
  }
  using TableReader = Status (*)(std::string_view, const std::string&, TagSet*, PossegTables*,
                                 std::string*);
  const std::pair<DataFile, TableReader> posseg[] = {
      {kPossegStartFile, &ReadPossegStart},
      {kPossegTransFile, &ReadPossegTrans},
      {kPossegEmitFile, &ReadPossegEmit},
      {kPossegCharStateFile, &ReadPossegCharStates},
  };
  PossegTables tables;
  for (const auto& [file, reader] : posseg) {
    if (status == Status::kOk) status = read(file);
    if (status == Status::kOk) status = reader(text, path, &model.tags, &tables, error);
  }
  if (status != Status::kOk) return status;
  // Build sizes its state index by the tag count, so it runs once every reader has added its tags.
  if (Status built = PosHmm::Build(tables, model.tags, &model.hmm, error); built != Status::kOk) {
    *error = DataFilePath(data_dir, kPossegTransFile) + ": " + *error;
    return built;
  }
  *out = std::move(model);
  return Status::kOk;
}

void LexiconModel::Save(BinaryWriter* out) const {
  out->PutU64(tags.size());
  for (const std::string& name : tags.names()) out->PutString(name);
  out->PutU64(x_tag);
  out->PutU64(m_tag);
  out->PutU64(eng_tag);
  dict.Save(out);
  hmm.Save(out);
}

bool LexiconModel::Restore(BinaryReader* in, LexiconModel* out) {
  LexiconModel model;
  uint64_t count, x, m, eng;
  // Bounds the allocation below, and keeps every valid id distinct from kNoTag.
  if (!in->GetU64(&count) || count >= kNoTag) return false;
  std::vector<std::string> names(count);
  for (std::string& name : names) {
    if (!in->GetString(&name, 256)) return false;
  }
  // Ids index the names: with 3 tags, 0 to 2 pass and 3 is refused.
  if (!model.tags.Assign(std::move(names)) || !in->GetU64(&x) || !in->GetU64(&m) ||
      !in->GetU64(&eng) || x >= count || m >= count || eng >= count) {
    return false;
  }
  model.x_tag = static_cast<TagId>(x);
  model.m_tag = static_cast<TagId>(m);
  model.eng_tag = static_cast<TagId>(eng);
  // Leftover bytes also mean failure.
  if (!model.dict.Restore(in, count) || !model.hmm.Restore(in, count) || !in->AtEnd()) return false;
  *out = std::move(model);
  return true;
}

}  // namespace quorl::lexical
