// A progress bar on standard error: the share of an input read, the rate
// and the time left, redrawn in place a few times a second.
#ifndef QUORL_TOOLS_QUORL_PROGRESS_BAR_H_
#define QUORL_TOOLS_QUORL_PROGRESS_BAR_H_

#include <chrono>
#include <cstdint>
#include <string>

namespace quorl_cli {

class ProgressBar {
 public:
  // A bar for an input of `total` bytes named `name`, drawn on descriptor fd
  // when `shown`; otherwise every call does nothing.
  ProgressBar(bool shown, int fd, std::string name, uint64_t total);
  ~ProgressBar() { Finish(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // `done` bytes of the input are through.
  void Update(uint64_t done);
  // Clears the bar, leaving the line as it was.
  void Finish();

  // The bar's one line for `done` of `total` bytes after `seconds`, e.g.
  // "name  42% [########            ] 3.1 MB/s, 0:12 left".
  static std::string Line(const std::string& name, uint64_t done, uint64_t total, double seconds);

 private:
  bool shown_;
  int fd_;
  std::string name_;
  uint64_t total_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
  bool drawn_ = false;
};

}  // namespace quorl_cli

#endif  // QUORL_TOOLS_QUORL_PROGRESS_BAR_H_
