// The faults a check finds, as text: one line each, the first dozen in full
// and the rest only counted, since one fault in a pass tends to repeat on
// every word.
#ifndef QUORL_TESTS_SUPPORT_PROBLEMS_H_
#define QUORL_TESTS_SUPPORT_PROBLEMS_H_

#include <sstream>
#include <string>
#include <utility>

namespace quorl::testing {

class Problems {
 public:
  // Starts every later line with where (a sentence, say), "" for nothing.
  void At(std::string where) { where_ = std::move(where); }

  // One fault, its line the parts streamed one after another.
  template <typename... Parts>
  void Add(const Parts&... parts) {
    if (++count_ > kShown) return;
    out_ << where_;
    (out_ << ... << parts);
    out_ << "\n";
  }

  int count() const { return count_; }
  // "" when there is none.
  std::string str() const;

 private:
  static constexpr int kShown = 12;
  std::string where_;
  std::ostringstream out_;
  int count_ = 0;
};

}  // namespace quorl::testing

#endif  // QUORL_TESTS_SUPPORT_PROBLEMS_H_
