// Reads the literal tables jieba ships as Python modules (`P={...}` of
// dicts, tuples, strings and floats) straight from their text, with no
// Python and no intermediate tree.
#ifndef QUORL_ENGINE_LEXICAL_PYTHON_TABLE_READER_H_
#define QUORL_ENGINE_LEXICAL_PYTHON_TABLE_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace quorl::lexical {

// A cursor over the module text. Every Read/Expect skips whitespace and
// comments first and returns false, with error() set, when the text does not
// hold what it asks for; the cursor is then left where the fault is.
class PythonTableReader {
 public:
  explicit PythonTableReader(std::string_view text) : text_(text) {}

  // Moves past `name =` at the start of a line, skipping the imports and
  // comments before it.
  bool SeekAssignment(std::string_view name);

  bool Expect(char c);
  // True (and consumed) when the next token is c.
  bool Accept(char c);
  // Accepts the ',' between items of a dict or tuple; true while another item
  // follows, false (with the closing bracket consumed) at its end, false with
  // error() set on anything else.
  bool NextItem(char close);
  // A string literal (quotes ' or ", optional u prefix, Python's escapes),
  // decoded into code points.
  bool ReadString(std::u32string* out);
  // A float or int literal, with an optional sign.
  bool ReadNumber(double* out);
  // True when only whitespace and comments remain.
  bool AtEnd();

  bool failed() const { return !error_.empty(); }
  // "line N: what went wrong", or empty.
  const std::string& error() const { return error_; }
  // Records a fault found by the caller at the cursor.
  bool Fail(std::string_view what);

 private:
  void SkipSpace();
  bool ReadEscape(std::u32string* out);

  std::string_view text_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace quorl::lexical

#endif  // QUORL_ENGINE_LEXICAL_PYTHON_TABLE_READER_H_
