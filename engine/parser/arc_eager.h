// The arc-eager transition system, with the root after the last word so that
// the root is chosen once the whole sentence has been read. Every sequence
// of valid transitions ends, after at most 2n+1 steps, in a tree where every
// word has a head (the root's dependents are fixed up by the parser).
#ifndef QUORL_ENGINE_PARSER_ARC_EAGER_H_
#define QUORL_ENGINE_PARSER_ARC_EAGER_H_

#include <cstdint>
#include <vector>

namespace quorl {

// Transitions are numbered 0 shift, 1 reduce, 2+l left arc with label l,
// 2+L+l right arc with label l, for L labels.
enum : int { kShift = 0, kReduce = 1 };
inline int ActionCount(int label_count) { return 2 + 2 * label_count; }
inline int LeftArc(int label, int /*label_count*/) { return 2 + label; }
inline int RightArc(int label, int label_count) { return 2 + label_count + label; }

class ArcEagerState {
 public:
  // A sentence of n words, numbered 0..n-1; n stands for the root.
  explicit ArcEagerState(int n);

  int size() const { return n_; }
  bool Terminal() const { return buffer_ == n_ && stack_.empty(); }

  // Whether a transition may be taken now. Left arcs from the root carry the
  // root label and no other left arc does; the root is never a dependent.
  bool Valid(int action, int label_count, int root_label) const;
  // Takes a valid transition.
  void Apply(int action, int label_count);

  // The i-th word from the top of the stack, or -1.
  int Stack(int i) const {
    return i < static_cast<int>(stack_.size()) ? stack_[stack_.size() - 1 - i] : -1;
  }
  int stack_depth() const { return static_cast<int>(stack_.size()); }
  const std::vector<int>& stack() const { return stack_; }
  // The i-th position of the buffer: a word, n for the root, -1 past it.
  int Buffer(int i) const { return buffer_ + i <= n_ ? buffer_ + i : -1; }

  int head(int w) const { return head_[w]; }
  int label(int w) const { return label_[w]; }
  int leftmost(int w) const { return left_[w]; }
  int left2(int w) const { return left2_[w]; }
  int rightmost(int w) const { return right_[w]; }
  int right2(int w) const { return right2_[w]; }
  int left_count(int w) const { return left_count_[w]; }
  int right_count(int w) const { return right_count_[w]; }
  bool on_stack(int w) const { return on_stack_[w] != 0; }

 private:
  void AddArc(int head, int dependent, int label);

  int n_;
  int buffer_ = 0;
  std::vector<int> stack_;
  std::vector<int32_t> head_;
  std::vector<uint8_t> label_;
  std::vector<int32_t> left_, left2_, right_, right2_;
  std::vector<uint8_t> left_count_, right_count_;
  std::vector<uint8_t> on_stack_;
};

}  // namespace quorl

#endif  // QUORL_ENGINE_PARSER_ARC_EAGER_H_
