/*
 * Draws one status line over and over on a descriptor. Update drops calls that come too soon after
 * the last drawing, has Line build the text from the bytes done and the time since construction,
 * and writes it; Finish wipes the line and turns the bar off for good.
 */
#include "tools/quorl/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace quorl_cli {
namespace {

constexpr int kBarWidth = 20;
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote <= 0) return;  // a bar that cannot be drawn is no reason to stop
    done += static_cast<size_t>(wrote);
  }
}

}  // namespace

ProgressBar::ProgressBar(bool shown, int fd, std::string name, uint64_t total)
    : shown_(shown && total > 0),
      fd_(fd),
      name_(std::move(name)),
      total_(total),
      start_(std::chrono::steady_clock::now()),
      last_draw_(start_) {}

// For 2.5 of 10 million bytes after one second, the share is 25%, five of the 20 cells are filled,
// and 7.5 million bytes at 2.5 MB/s give "0:03 left".
std::string ProgressBar::Line(const std::string& name, uint64_t done, uint64_t total,
                              double seconds) {
  const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  const int filled = static_cast<int>(share * kBarWidth + 0.5);
  std::string bar(static_cast<size_t>(filled), '#');
  // Pads the bar with spaces, and cuts it to its width should done exceed total.
  bar.resize(kBarWidth, ' ');
  char figures[96];
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  if (rate > 0 && done < total) {
    const auto left = static_cast<long>(static_cast<double>(total - done) / rate + 0.5);
    std::snprintf(figures, sizeof figures, "%3d%% [%s] %.1f MB/s, %ld:%02ld left",
                  static_cast<int>(share * 100), bar.c_str(), rate / 1e6, left / 60, left % 60);
  } else {
    std::snprintf(figures, sizeof figures, "%3d%% [%s]", static_cast<int>(share * 100),
                  bar.c_str());
  }
  // Long names keep their end, which tells files apart best.
  std::string shown_name = name.size() > 30 ? "..." + name.substr(name.size() - 27) : name;
  return shown_name + "  " + figures;
}

void ProgressBar::Update(uint64_t done) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first call draws at once, whatever the time.
  if (drawn_ && now - last_draw_ < kRedrawEvery) return;
  last_draw_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // The escape sequence erases what a longer earlier line left behind.
  WriteAll(fd_, "\r" + Line(name_, done, total_, seconds) + "\033[K");
  drawn_ = true;
}

void ProgressBar::Finish() {
  // Clearing drawn_ below makes a second call, such as the destructor's, write nothing.
  if (drawn_) WriteAll(fd_, "\r\033[K");
  drawn_ = false;
  shown_ = false;
}

}  // namespace quorl_cli
