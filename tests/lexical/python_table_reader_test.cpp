// The reader of jieba's Python literal tables: the literal forms the tables
// use, and one clear error, with its line, per kind of fault.
#include "engine/lexical/python_table_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quorl::lexical {
namespace {

// Reads the literal after `P =` as a tree dump: {k: v, ...}, (a, b), 'text'
// as code points in hex, numbers with %.17g. Empty with *error on a fault.
bool Render(PythonTableReader* in, std::string* out);

// Recursive descent over one value: a dict, a tuple, a string, and otherwise a number. On a fault
// it returns false at once and the reader keeps the error; out may then hold the part rendered so
// far.
bool RenderValue(PythonTableReader* in, std::string* out) {
  if (in->Accept('{')) {
    *out += '{';
    // The loop below demands at least one item, so an empty dict has to be caught first.
    if (in->Accept('}')) return *out += '}', true;
    do {
      if (!RenderValue(in, out) || !in->Expect(':')) return false;
      *out += ": ";
      if (!RenderValue(in, out)) return false;
      *out += ", ";
    } while (in->NextItem('}'));
    // NextItem ends the loop both at the closing brace and on a fault; only failed() tells them
    // apart. The comma expression appends the brace and yields true.
    return !in->failed() && (*out += '}', true);
  }
  if (in->Accept('(')) {
    *out += '(';
    if (in->Accept(')')) return *out += ')', true;
    do {
      if (!RenderValue(in, out)) return false;
      *out += ", ";
    } while (in->NextItem(')'));
    return !in->failed() && (*out += ')', true);
  }
  std::u32string text;
  double number;
  // A string starts with a quote or u; anything else must be a number.
  PythonTableReader probe = *in;
  // The attempt runs on a copy, so that a value that is no string leaves the reader where it was
  // for ReadNumber. Only the "expected a string" error means that. Any other error comes from
  // inside a string, as with 'a: 1} and its missing quote, and is carried over into the reader.
  if (probe.ReadString(&text) || probe.error().find("expected a string") == std::string::npos) {
    *in = probe;  // a string, good or bad
    if (in->failed()) return false;
    *out += '\'';
    for (size_t i = 0; i < text.size(); ++i) {
      // Needs at most 10 bytes: a blank, eight hex digits and the terminator.
      char hex[16];
      std::snprintf(hex, sizeof hex, "%s%X", i == 0 ? "" : " ", static_cast<unsigned>(text[i]));
      *out += hex;
    }
    *out += '\'';
    return true;
  }
  if (!in->ReadNumber(&number)) return false;
  char buffer[40];
  // 17 significant digits tell any two doubles apart, so a value off by one bit shows up;
  // -3.14e+100 therefore prints as -3.1399999999999998e+100.
  std::snprintf(buffer, sizeof buffer, "%.17g", number);
  *out += buffer;
  return true;
}

bool Render(PythonTableReader* in, std::string* out) {
  // The steps short-circuit, so the first fault is the one reported. Text left after a complete
  // value is turned into a failure here, through the reader, to get a line number like the others.
  return in->SeekAssignment("P") && RenderValue(in, out) &&
         (in->AtEnd() || in->Fail("unexpected text after the table"));
}

struct Case {
  const char* name;
  const char* text;
  const char* expected;  // the rendering, or the error
};

TEST(PythonTableReaderTest, ReadsTheLiteralFormsOfJiebasTables) {
  // Expected texts carry ", " after every item, the last included, because RenderValue appends it
  // before asking for the next: ('B', 'a') becomes ('42', '61', ).
  const Case kCases[] = {
      {"number", "P=-3.14e+100", "-3.1399999999999998e+100"},  // as Python reads it
      {"integer and plus sign", "P=+7", "7"},
      {"shortest repr round-trips", "P=-0.0050648453069648755", "-0.0050648453069648755"},
      {"leading dot", "P=.5", "0.5"},
      {"empty dict", "P={}", "{}"},
      {"tuple key", "P={('B', 'a'): -4.5}", "{('42', '61', ): -4.5, }"},
      {"nested with trailing commas", "P={'B': {'E': 1, 'M': 2,},}",
       "{'42': {'45': 1, '4D': 2, }, }"},
      {"tuple of tuples", "P={'x': (('B', 'm'), ('S', 'm'))}",
       "{'78': (('42', '6D', ), ('53', '6D', ), ), }"},
      {"escapes", R"(P='\u4e00\x41\\\'\"\101\n')", "'4E00 41 5C 27 22 41 A'"},
      {"long escape", R"(P='\U0001F600')", "'1F600'"},
      {"literal UTF-8 and double quotes", "P=\"\xE4\xB8\x80" "a\"", "'4E00 61'"},
      {"u prefix", "P=u'a'", "'61'"},
      {"imports, comments and blank lines first",
       "# -*- coding: utf-8 -*-\nfrom __future__ import unicode_literals\n\n"
       "P = {  # table\n 'a': 1 }\n",
       "{'61': 1, }"},
      {"name must be whole", "PP=1\nP=2", "2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PythonTableReader in(c.text);
    std::string out;
    EXPECT_TRUE(Render(&in, &out)) << in.error();
    EXPECT_EQ(out, c.expected);
  }
}

TEST(PythonTableReaderTest, ReportsEachFaultWithItsLine) {
  const Case kCases[] = {
      {"no assignment", "X={}", "line 1: no assignment to P"},
      {"unclosed dict", "P={'a': 1,\n 'b': 2", "line 2: ends where ',' was expected"},
      {"missing colon", "P={'a' 1}", "line 1: expected ':'"},
      {"missing comma", "P={'a': 1\n 'b': 2}", "line 2: expected ','"},
      {"unclosed string", "P={'a: 1}", "line 1: string not closed"},
      {"string across lines", "P='a\nb'", "line 1: string not closed"},
      {"bad hex escape", R"(P='\u4e0g')", "line 1: bad hexadecimal escape"},
      {"unknown escape", R"(P='\q')", "line 1: unknown escape \\q"},
      {"beyond Unicode", R"(P='\U00110000')", "line 1: escape beyond U+10FFFF"},
      {"invalid UTF-8", "P='\xE4\xB8'", "line 1: invalid UTF-8 in a string"},
      {"word for a number", "P=inf", "line 1: expected a number"},
      {"number glued to a name", "P=1e5x", "line 1: expected a number"},
      {"trailing text", "P={}\nQ=1", "line 2: unexpected text after the table"},
      {"empty text", "", "line 1: no assignment to P"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PythonTableReader in(c.text);
    std::string out;
    EXPECT_FALSE(Render(&in, &out));
    // Compares the whole message, line prefix included. For P=inf this also shows that the probe's
    // string error was dropped in favour of the number error.
    EXPECT_EQ(in.error(), c.expected);
  }
}

}  // namespace
}  // namespace quorl::lexical
