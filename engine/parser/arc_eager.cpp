/*
 * Tracks one sentence's parse as a stack, a buffer position and the arcs made so far. The caller
 * asks Valid before each Apply, since Apply tests nothing itself. Apply records arcs through
 * AddArc, which also keeps each head's outermost dependents and counts up to date.
 */
#include "engine/parser/arc_eager.h"

namespace quorl {

ArcEagerState::ArcEagerState(int n)
    : n_(n),
      head_(n + 1, -1),
      label_(n + 1, 0),
      left_(n + 1, -1),
      left2_(n + 1, -1),
      right_(n + 1, -1),
      right2_(n + 1, -1),
      left_count_(n + 1, 0),
      right_count_(n + 1, 0),
      on_stack_(n + 1, 0) {}

bool ArcEagerState::Valid(int action, int label_count, int root_label) const {
  const bool at_root = buffer_ == n_;
  const int s0 = Stack(0);
  if (action == kShift) return !at_root;
  if (action == kReduce) return s0 >= 0 && head_[s0] >= 0;
  if (action < 2 + label_count) {
    if (s0 < 0 || head_[s0] >= 0) return false;
    // The two sides must agree: with words left the root label is refused, and once only the root
    // remains it is the only one allowed.
    return (action - 2 == root_label) == at_root;
  }
  if (action < ActionCount(label_count)) {
    return s0 >= 0 && !at_root && action - 2 - label_count != root_label;
  }
  return false;
}

void ArcEagerState::AddArc(int head, int dependent, int label) {
  head_[dependent] = head;
  label_[dependent] = static_cast<uint8_t>(label);
  if (dependent < head) {
    // Keeps the two leftmost dependents whatever their order of arrival: 3, 1, 2 ends with left_ =
    // 1 and left2_ = 2.
    if (left_[head] < 0 || dependent < left_[head]) {
      left2_[head] = left_[head];
      left_[head] = dependent;
    } else if (left2_[head] < 0 || dependent < left2_[head]) {
      left2_[head] = dependent;
    }
    // Saturates, as a uint8_t would wrap to 0.
    if (left_count_[head] < 255) ++left_count_[head];
  } else {
    if (right_[head] < 0 || dependent > right_[head]) {
      right2_[head] = right_[head];
      right_[head] = dependent;
    } else if (right2_[head] < 0 || dependent > right2_[head]) {
      right2_[head] = dependent;
    }
    if (right_count_[head] < 255) ++right_count_[head];
  }
}

void ArcEagerState::Apply(int action, int label_count) {
  if (action == kShift) {
    on_stack_[buffer_] = 1;
    stack_.push_back(buffer_++);
  } else if (action == kReduce) {
    on_stack_[stack_.back()] = 0;
    stack_.pop_back();
  } else if (action < 2 + label_count) {
    AddArc(buffer_, stack_.back(), action - 2);
    on_stack_[stack_.back()] = 0;
    stack_.pop_back();
  } else {
    // The arc is recorded before buffer_ advances, while it still names the dependent.
    AddArc(stack_.back(), buffer_, action - 2 - label_count);
    on_stack_[buffer_] = 1;
    stack_.push_back(buffer_++);
  }
}

}  // namespace quorl
