#include "tools/logcheck/log_compare.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "tools/logcheck/log_cutter.h"
#include "tools/logcheck/method_items.h"
#include "tools/logcheck/paragraph_check.h"
#include "tools/logcheck/report_text.h"
#include "tools/logcheck/vector_sentence_reader.h"

namespace logcheck {
namespace {

// A unit of a method as both logs are read: a sentence, a paragraph, a
// predicate, a line of a vector test's sentence, or the whole of a method
// without units (number -1).
struct Unit {
  long number = -1;
  std::string_view line;  // which line of a two-line vector sentence
  std::string_view text;  // its bytes
  std::vector<std::string_view> items;
  bool one_item = false;  // the unit is its one item: a difference names no item
};

// A method's items by unit, cut by the checker's own readers.
struct MethodView {
  std::string unit;  // what a unit is; empty for a method without units
  std::vector<Unit> units;
  size_t items = 0;
  MethodItems held;  // the bytes the items point into, when not the log's
};

void AddUnits(MethodItems method, bool one_item, MethodView* view) {
  for (size_t u = 0; u < method.units(); ++u) {
    Unit unit;
    unit.number = static_cast<long>(u);
    unit.one_item = one_item;
    unit.text = method.unit_text[u];
    unit.items.assign(method.items.begin() + static_cast<long>(method.unit_first[u]),
                      method.items.begin() + static_cast<long>(method.unit_first[u + 1]));
    view->units.push_back(std::move(unit));
  }
  view->items = method.items.size();
  view->held = std::move(method);
}

MethodView SentenceView(std::string_view unit, MethodItems method, bool one_item = false) {
  MethodView view;
  view.unit = std::string(unit);
  AddUnits(std::move(method), one_item, &view);
  return view;
}

MethodView ParagraphView(std::string_view region) {
  MethodView view;
  view.unit = "paragraph";
  const ParagraphList paragraphs = CutParagraphs(region);
  for (size_t p = 0; p < paragraphs.texts.size(); ++p) {
    view.units.push_back(
        {static_cast<long>(p), "", paragraphs.texts[p], {paragraphs.texts[p]}, true});
  }
  view.items = paragraphs.texts.size();
  return view;
}

MethodView RegroupedView(std::string_view region, const ItemSyntax& syntax) {
  MethodView view;
  MethodItems method = CutRegrouped(region, syntax);
  Unit whole;
  whole.text = *method.storage;
  whole.items = method.items;
  view.items = method.items.size();
  view.units.push_back(std::move(whole));
  view.held = std::move(method);
  return view;
}

std::string_view LineName(VectorKind kind, size_t line) {
  switch (kind) {
    case VectorKind::kWordsTags:
      return line == 0 ? "words" : "tags";
    case VectorKind::kSenses:
      return line == 0 ? "senses" : "explanations";
    case VectorKind::kTags:
    case VectorKind::kParses:
      break;
  }
  return "";
}

// A vector test's lines, a unit per line, their elements cut at the
// terminator. Both logs are cut alike, so a text holding the terminator
// cuts the same way in each; but explanations hold blanks as a rule, so a
// line of them is one item. Lines that cannot be paired into sentences are
// compared as lines. A sentence counts its elements as the checker does.
MethodView VectorView(std::string_view region, VectorKind kind) {
  MethodView view;
  const ItemSyntax syntax = {VectorTerminator(kind), 0, ItemForm::kAny};
  size_t per_sentence = VectorLinesPerSentence(kind);
  VectorLines lines = CutVectorLines(region, per_sentence, syntax.terminator);
  view.unit = "sentence";
  if (!lines.paired) {
    per_sentence = 1;
    lines = CutVectorLines(region, 1, syntax.terminator);
    view.unit = "line";
  }
  for (size_t s = 0; s < lines.sentences.size(); ++s) {
    for (size_t l = 0; l < per_sentence; ++l) {
      Unit unit;
      unit.number = static_cast<long>(s);
      if (per_sentence == 2) unit.line = LineName(kind, l);
      unit.text = lines.sentences[s][l];
      if (unit.line == "explanations") {
        unit.items.push_back(unit.text);
        unit.one_item = true;
      } else {
        CutItems(unit.text, syntax, &unit.items);
      }
      view.units.push_back(std::move(unit));
    }
    if (per_sentence == 2) view.items += SentenceReader(kind, lines.sentences[s]).Elements();
    if (per_sentence == 1) view.items += view.units.back().items.size();
  }
  return view;
}

MethodView ViewOf(size_t test, size_t method, std::string_view region) {
  const TestLayout& layout = kTests[test];
  switch (layout.kind) {
    case TestKind::kSplitSentence:
      if (method == 0) return ParagraphView(region);
      return SentenceView("sentence", CutSentenceList(region), true);
    case TestKind::kToken:
      if (method == 0) return RegroupedView(region, layout.item);
      return SentenceView("sentence", CutSentenceLines(region, layout.item));
    case TestKind::kRoles:
      return SentenceView("predicate", CutRoleLines(region, layout.item));
    case TestKind::kVector:
      return VectorView(region, layout.vector);
  }
  return MethodView();
}

std::optional<std::string> ItemAt(const std::vector<std::string_view>& items, size_t k) {
  if (k < items.size()) return std::string(items[k]);
  return std::nullopt;
}

// The first place where the two methods' units or items differ; false when
// every unit holds the same items and the same bytes.
bool FirstDifference(const MethodView& a, const MethodView& b, TestDifference* out) {
  const size_t units = std::max(a.units.size(), b.units.size());
  for (size_t k = 0; k < units; ++k) {
    const Unit* ua = k < a.units.size() ? &a.units[k] : nullptr;
    const Unit* ub = k < b.units.size() ? &b.units[k] : nullptr;
    const Unit& present = ua != nullptr ? *ua : *ub;
    auto at_unit = [&] {
      out->unit = a.unit;
      out->unit_number = present.number;
      out->line = std::string(present.line);
    };
    if (ua == nullptr || ub == nullptr) {
      // A unit one log has and the other has not: shown whole.
      at_unit();
      if (ua != nullptr) out->first = std::string(ua->text);
      if (ub != nullptr) out->second = std::string(ub->text);
      return true;
    }
    const size_t items = std::max(ua->items.size(), ub->items.size());
    for (size_t i = 0; i < items; ++i) {
      if (i < ua->items.size() && i < ub->items.size() && ua->items[i] == ub->items[i]) continue;
      at_unit();
      if (!ua->one_item) out->item_number = static_cast<long>(i);
      out->first = ItemAt(ua->items, i);
      out->second = ItemAt(ub->items, i);
      return true;
    }
    if (ua->text != ub->text) {
      at_unit();
      out->first = std::string(ua->text);
      out->second = std::string(ub->text);
      out->note = "the same items, written otherwise";
      return true;
    }
  }
  return false;
}

// The 1-based line of the log on which `piece`, a view into it, begins.
long LineIn(std::string_view log, std::string_view piece) {
  const size_t offset = static_cast<size_t>(piece.data() - log.data());
  long line = 1;
  for (size_t k = 0; k < offset; ++k) line += log[k] == '\n' ? 1 : 0;
  return line;
}

// The first line at which `a` and `b`, pieces of the first and the second
// log that are known to differ, differ.
void FirstDifferentLine(std::string_view log_a, std::string_view a, std::string_view log_b,
                        std::string_view b, TestDifference* out) {
  size_t at = 0;
  long lines = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++lines;
    ++at;
  }
  // The line holding `at`; none when the text ends before that line begins.
  auto line_of = [](std::string_view text, size_t at) -> std::optional<std::string> {
    if (at == text.size() && (at == 0 || text[at - 1] == '\n')) return std::nullopt;
    const size_t newline_before = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    const size_t begin = newline_before == std::string_view::npos ? 0 : newline_before + 1;
    const size_t end = text.find('\n', at);
    return std::string(text.substr(begin, end == std::string_view::npos ? end : end - begin));
  };
  out->unit = "log line";
  out->unit_number = LineIn(log_a, a) + lines;
  out->second_log_line = LineIn(log_b, b) + lines;
  out->first = line_of(a, at);
  out->second = line_of(b, at);
}

class Comparer {
 public:
  Comparer(std::string_view first, std::string_view second) : logs_{first, second} {}

  LogDifferences Run() {
    LogDifferences result;
    for (int k = 0; k < 2; ++k) {
      logs_[k] = WithLineFeeds(logs_[k], &storage_[k]);
      cuts_[k] = CutLog(logs_[k]);
      if (!cuts_[k].error.empty()) {
        result.error = cuts_[k].error;
        result.unreadable_log = k + 1;
        return result;
      }
    }
    for (size_t test = 0; test < kTests.size(); ++test) {
      result.tests[test] = CompareTest(test);
      if (!result.tests[test].same) ++result.differing;
    }
    return result;
  }

 private:
  TestDifference CompareTest(size_t test) {
    TestDifference diff;
    diff.test = std::string(kTests[test].name);
    const TestCut& a = cuts_[0].tests[test];
    const TestCut& b = cuts_[1].tests[test];
    const std::string_view body_a = a.body;
    const std::string_view body_b = b.body;
    if (!a.ambiguity.empty() || !b.ambiguity.empty()) {
      // No items to speak of: a text holds a title. Compared as lines.
      diff.cut = false;
      diff.note = !a.ambiguity.empty() ? a.ambiguity : b.ambiguity;
      if (body_a == body_b) return diff;
      diff.same = false;
      FirstDifferentLine(logs_[0], body_a, logs_[1], body_b, &diff);
      return diff;
    }
    const size_t methods = MethodCount(kTests[test].kind);
    for (size_t m = 0; m < methods; ++m) {
      const MethodView va = ViewOf(test, m, a.regions[m]);
      const MethodView vb = ViewOf(test, m, b.regions[m]);
      diff.items += va.items;
      if (diff.same && FirstDifference(va, vb, &diff)) {
        diff.same = false;
        diff.method = std::string(kTests[test].methods[m]);
      }
    }
    if (diff.same && body_a != body_b) {
      // The same items in every unit, yet other bytes: lines laid out otherwise.
      diff.same = false;
      for (size_t m = 0; m < methods; ++m) {
        if (a.regions[m] == b.regions[m]) continue;
        diff.method = std::string(kTests[test].methods[m]);
        FirstDifferentLine(logs_[0], a.regions[m], logs_[1], b.regions[m], &diff);
        diff.note = "the same items, on other lines";
        break;
      }
    }
    if (!diff.same && a.not_loaded != b.not_loaded) {
      diff.note = std::string(a.not_loaded ? "the first" : "the second") +
                  " log's test wrote only its header: it could not load its saved file";
    }
    return diff;
  }

  std::array<std::string_view, 2> logs_;
  std::array<std::string, 2> storage_;
  std::array<LogCut, 2> cuts_;
};

std::string Shown(const std::optional<std::string>& item) {
  return item ? QuoteText(*item) : "none";
}

}  // namespace

LogDifferences CompareLogs(std::string_view first, std::string_view second) {
  return Comparer(first, second).Run();
}

std::string FormatDifferences(const LogDifferences& differences) {
  std::string text;
  for (const TestDifference& test : differences.tests) {
    text += test.test + ": ";
    if (test.same) {
      if (test.cut) {
        text += "same (" + std::to_string(test.items) + (test.items == 1 ? " item)" : " items)");
      } else {
        text += "same (compared as lines: " + test.note + ")";
      }
      text += "\n";
      continue;
    }
    text += "differs at ";
    std::string where;
    if (!test.method.empty()) where = test.method;
    if (!test.unit.empty()) {
      where += (where.empty() ? "" : ", ") + test.unit + " " + std::to_string(test.unit_number);
      if (!test.line.empty()) where += " (" + test.line + ")";
      if (test.second_log_line >= 0 && test.second_log_line != test.unit_number) {
        where += " (" + std::to_string(test.second_log_line) + " in the second log)";
      }
    }
    if (test.item_number >= 0) {
      where += (where.empty() ? "" : ", ") + std::string("item ") +
               std::to_string(test.item_number);
    }
    text += where + ": first log " + Shown(test.first) + ", second log " + Shown(test.second);
    if (!test.note.empty()) text += " (" + test.note + ")";
    text += "\n";
  }
  if (differences.differing == 0) {
    text += "verdict: the logs are the same\n";
  } else {
    text += "verdict: " + std::to_string(differences.differing) + " of " +
            std::to_string(differences.tests.size()) +
            (differences.differing == 1 ? " tests differs\n" : " tests differ\n");
  }
  return text;
}

}  // namespace logcheck
