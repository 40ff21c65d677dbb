/*
 * Fills the label table from text and finds labels by linear scan. Parse checks each line before
 * storing its name, then the set as a whole, and works out the prefix lengths last. A failure at
 * any point empties the names, so size() is then 0.
 */
#include "engine/network/label_set.h"

namespace quorl {

Status LabelSet::Parse(std::string_view text, size_t count, std::string* why) {
  names_.assign(count, std::string());
  prefix_lengths_.clear();
  begins_.assign(count, false);
  size_t line_no = 0, lines = 0;
  bool have_outside = false;
  auto fail = [&](const std::string& what) {
    *why = "line " + std::to_string(line_no) + ": " + what;
    names_.clear();
    begins_.clear();
    return Status::kPassUnavailable;
  };
  while (!text.empty()) {
    ++line_no;
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t tab = line.find('\t');
    // At most three digits, so the id stays below 1000 and cannot overflow.
    if (tab == std::string_view::npos || tab == 0 || tab > 3) return fail("expected id<TAB>name");
    size_t id = 0;
    for (char c : line.substr(0, tab)) {
      if (c < '0' || c > '9') return fail("bad id");
      id = id * 10 + static_cast<size_t>(c - '0');
    }
    if (id >= count) return fail("id beyond the emission's width");
    // An empty slot marks an unused id, since accepted names are never empty.
    if (!names_[id].empty()) return fail("id repeated");
    const std::string_view name = line.substr(tab + 1);
    if (name == "O") {
      if (have_outside) return fail("O repeated");
      have_outside = true;
      outside_ = id;
    } else if (name.size() < 3 || name[name.size() - 2] != '-' ||
               (name.back() != 'B' && name.back() != 'I') ||
               name.find_first_of("\t\r -") < name.size() - 2) {
      // The prefix may hold no hyphen, space, tab or carriage return: "a-b-I" fails, and so does a
      // line ending in CRLF.
      return fail("bad label name");
    }
    names_[id] = std::string(name);
    begins_[id] = name.size() > 2 && name.back() == 'B';
    ++lines;
  }
  // The ids are distinct and below count here, so equal totals mean none is missing.
  if (lines != count) {
    *why = std::to_string(lines) + " labels, expected " + std::to_string(count);
    names_.clear();
    begins_.clear();
    return Status::kPassUnavailable;
  }
  if (!have_outside) {
    *why = "no O label";
    names_.clear();
    begins_.clear();
    return Status::kPassUnavailable;
  }
  for (const std::string& name : names_) {
    // "PER-B" has 5 characters, so its prefix length is 3.
    prefix_lengths_.push_back(name == "O" ? name.size() : name.size() - 2);
  }
  return Status::kOk;
}

size_t LabelSet::Find(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return i;
  }
  return names_.size();
}

}  // namespace quorl
