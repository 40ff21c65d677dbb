/*
 * Parses the Python tables into the flat vectors of PossegTables, or only checks them. ReadModule
 * handles the frame around a table, ReadDict and ReadTuple walk its entries, and each public
 * function supplies a lambda that reads one entry, nested where a dict holds dicts. A false return
 * stops the walk at every level, and ReadModule turns the fault held by the reader into kBadData.
 * Rows are appended as they are read, so after a failure *out and *tags may hold part of a table.
 */
#include "engine/lexical/hmm_tables.h"

#include <cmath>

#include "engine/core/encoding.h"
#include "engine/lexical/python_table_reader.h"

namespace quorl::lexical {
namespace {

int PositionOf(const std::u32string& text) {
  if (text.size() != 1) return -1;
  // The bound of 4 leaves out the NUL that ends kPositionLetters, which would otherwise match
  // U+0000. "M" gives 2.
  for (int p = 0; p < 4; ++p) {
    if (text[0] == static_cast<char32_t>(kPositionLetters[p])) return p;
  }
  return -1;
}

// Reads a finite log-probability.
bool ReadLogProb(PythonTableReader* in, double* out) {
  if (!in->ReadNumber(out)) return false;
  return std::isfinite(*out) || in->Fail("not a finite number");
}

// Reads ('B', 'tag').
bool ReadStateKey(PythonTableReader* in, TagSet* tags, std::u32string* scratch, StateKey* key) {
  if (!in->Expect('(') || !in->ReadString(scratch)) return false;
  // The position is taken now because the same scratch string receives the tag next.
  int position = PositionOf(*scratch);
  if (position < 0) return in->Fail("state position is not B, E, M or S");
  if (!in->Expect(',') || !in->ReadString(scratch)) return false;
  if (scratch->empty()) return in->Fail("empty tag");
  std::string tag;
  for (char32_t c : *scratch) AppendUtf8(c, &tag);
  // Interning while reading gives the same tag the same id in every table read with this TagSet.
  // If "nr" has id 5, ('M', 'nr') becomes 2 << 16 | 5, or 0x20005.
  TagId id = tags->Intern(tag);
  if (id == kNoTag) return in->Fail("too many tags");
  // Python allows a trailing comma inside the tuple.
  in->Accept(',');
  if (!in->Expect(')')) return false;
  *key = MakeStateKey(position, id);
  return true;
}

// Reads 'B' (a finalseg state).
bool ReadPositionKey(PythonTableReader* in, std::u32string* scratch) {
  if (!in->ReadString(scratch)) return false;
  return PositionOf(*scratch) >= 0 || in->Fail("state is not B, E, M or S");
}

// Reads a one-character key; *ch is kInvalidChar for a longer or empty one.
bool ReadCharKey(PythonTableReader* in, std::u32string* scratch, char32_t* ch) {
  if (!in->ReadString(scratch)) return false;
  *ch = scratch->size() == 1 ? (*scratch)[0] : kInvalidChar;
  return true;
}

// Runs item() over the entries of the dict at the cursor.
template <typename Item>
bool ReadDict(PythonTableReader* in, Item item) {
  if (!in->Expect('{')) return false;
  // The empty dict is handled apart because the loop below demands at least one entry.
  if (in->Accept('}')) return true;
  do {
    if (!item()) return false;
  } while (in->NextItem('}'));
  // The loop ends at the closing brace or on a fault; failed() tells which.
  return !in->failed();
}

template <typename Item>
bool ReadTuple(PythonTableReader* in, Item item) {
  if (!in->Expect('(')) return false;
  // An empty tuple is accepted too, and gives a character a state count of 0.
  if (in->Accept(')')) return true;
  do {
    if (!item()) return false;
  } while (in->NextItem(')'));
  return !in->failed();
}

// Reads the module around the table: `P = <table>` and nothing after it.
template <typename Table>
Status ReadModule(std::string_view text, const std::string& file, std::string* error, Table table) {
  PythonTableReader in(text);
  bool ok = in.SeekAssignment("P") && table(&in);
  // Looked at only after the table was read, so that trailing text is not blamed for an earlier
  // fault.
  if (ok && !in.AtEnd()) in.Fail("unexpected text after the table");
  if (!ok) in.Fail("malformed table");  // keeps a fault already found
  // Tests the reader and not ok, which stays true when the only fault is trailing text.
  if (in.failed()) {
    *error = file + ": " + in.error();
    return Status::kBadData;
  }
  return Status::kOk;
}

}  // namespace

Status ReadPossegStart(std::string_view text, const std::string& file, TagSet* tags,
                     PossegTables* out, std::string* error) {
  std::u32string s;
  return ReadModule(text, file, error, [&](PythonTableReader* in) {
    return ReadDict(in, [&] {
      PossegTables::Start start;
      if (!ReadStateKey(in, tags, &s, &start.state) || !in->Expect(':') ||
          !ReadLogProb(in, &start.log_prob)) {
        return false;
      }
      // A state that occurs twice is stored twice, in file order; nothing is merged here.
      out->start.push_back(start);
      return true;
    });
  });
}

Status ReadPossegTrans(std::string_view text, const std::string& file, TagSet* tags,
                     PossegTables* out, std::string* error) {
  std::u32string s;
  return ReadModule(text, file, error, [&](PythonTableReader* in) {
    return ReadDict(in, [&] {
      StateKey from;
      if (!ReadStateKey(in, tags, &s, &from) || !in->Expect(':')) return false;
      // The group is the index its key is about to take in trans_keys: the third outer key gets 2.
      // A repeated outer key gets a group of its own, which keeps its inner dict apart from the
      // earlier one.
      uint32_t group = static_cast<uint32_t>(out->trans_keys.size());
      out->trans_keys.push_back(from);
      return ReadDict(in, [&] {
        PossegTables::Transition t{group, 0, 0};
        if (!ReadStateKey(in, tags, &s, &t.to) || !in->Expect(':') ||
            !ReadLogProb(in, &t.log_prob)) {
          return false;
        }
        out->trans.push_back(t);
        return true;
      });
    });
  });
}

Status ReadPossegEmit(std::string_view text, const std::string& file, TagSet* tags,
                    PossegTables* out, std::string* error) {
  std::u32string s;
  return ReadModule(text, file, error, [&](PythonTableReader* in) {
    return ReadDict(in, [&] {
      StateKey state;
      if (!ReadStateKey(in, tags, &s, &state) || !in->Expect(':')) return false;
      uint32_t group = static_cast<uint32_t>(out->emit_keys.size());
      out->emit_keys.push_back(state);
      return ReadDict(in, [&] {
        PossegTables::Emission e{group, 0, 0};
        if (!ReadCharKey(in, &s, &e.ch) || !in->Expect(':') || !ReadLogProb(in, &e.log_prob)) {
          return false;
        }
        // The entry is dropped only after its value is read: the cursor has to pass it, and a bad
        // number under a longer key still fails the file.
        if (e.ch != kInvalidChar) out->emit.push_back(e);
        return true;
      });
    });
  });
}

Status ReadPossegCharStates(std::string_view text, const std::string& file, TagSet* tags,
                          PossegTables* out, std::string* error) {
  std::u32string s;
  return ReadModule(text, file, error, [&](PythonTableReader* in) {
    return ReadDict(in, [&] {
      // begin is noted before the tuple adds its states, and count is the growth afterwards: a
      // pool of 10 that grows to 13 gives begin 10, count 3.
      PossegTables::CharStates cs{0, static_cast<uint32_t>(out->state_pool.size()), 0};
      if (!ReadCharKey(in, &s, &cs.ch) || !in->Expect(':')) return false;
      bool ok = ReadTuple(in, [&] {
        StateKey key;
        if (!ReadStateKey(in, tags, &s, &key)) return false;
        out->state_pool.push_back(key);
        return true;
      });
      if (!ok) return false;
      cs.count = static_cast<uint32_t>(out->state_pool.size()) - cs.begin;
      // The states of a skipped key stay in state_pool with no entry pointing to them.
      if (cs.ch != kInvalidChar) out->char_states.push_back(cs);
      return true;
    });
  });
}

Status CheckFinalsegTable(std::string_view text, const std::string& file, FinalsegTable table,
                        std::string* error) {
  std::u32string s;
  return ReadModule(text, file, error, [&](PythonTableReader* in) {
    return ReadDict(in, [&] {
      if (!ReadPositionKey(in, &s) || !in->Expect(':')) return false;
      // Overwritten by each number and then dropped; what counts is that every one parses and is
      // finite.
      double p;
      switch (table) {
        case FinalsegTable::kStart:
          return ReadLogProb(in, &p);
        case FinalsegTable::kTrans:
          return ReadDict(in, [&] {
            return ReadPositionKey(in, &s) && in->Expect(':') && ReadLogProb(in, &p);
          });
        case FinalsegTable::kEmit:
          return ReadDict(in, [&] {
            char32_t ch;
            // ch is not looked at, so a key of any length passes.
            return ReadCharKey(in, &s, &ch) && in->Expect(':') && ReadLogProb(in, &p);
          });
      }
      // Reached only for a value outside the enum. No fault is recorded at this point, so
      // ReadModule supplies "malformed table".
      return false;
    });
  });
}

}  // namespace quorl::lexical
