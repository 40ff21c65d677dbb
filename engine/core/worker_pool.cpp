/*
 * Shares a job's task numbers among the pool's threads and the caller of Run. Run publishes the
 * job under mutex_ and wakes the workers; caller and workers then draw numbers in Drain until none
 * is left. Run waits until running_ is zero, so the task it points to outlives its last use.
 */
#include "engine/core/worker_pool.h"

#include <sched.h>

#include <cerrno>
#include <cstdlib>

#include "engine/core/messages.h"

namespace quorl {

WorkerPool::WorkerPool(int threads) {
  // Starts at 1 because the caller works too: 4 gives three workers.
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so that no worker can miss the wake between testing the flag and going
    // to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::Run(size_t count, const std::function<void(size_t)>& task) const {
  if (count == 0) return;
  if (workers_.empty() || count == 1) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  const std::lock_guard<std::mutex> one_job(run_mutex_);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    running_ = 1;  // the caller
    failure_ = nullptr;
    ++job_;
  }
  wake_.notify_all();
  Drain();
  std::unique_lock<std::mutex> lock(mutex_);
  --running_;
  // A worker that wakes late finds no task left and stays out, so zero means no thread will use
  // task_ again.
  finished_.wait(lock, [this] { return running_ == 0; });
  task_ = nullptr;
  if (failure_) std::rethrow_exception(failure_);
}

// Takes tasks until none is left; called with the job's state unlocked.
void WorkerPool::Drain() const {
  for (;;) {
    size_t index;
    const std::function<void(size_t)>* task;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (next_ >= count_) return;
      index = next_++;
      task = task_;
    }
    try {
      (*task)(index);
    } catch (...) {
      // Only the first failure is kept, and the loop goes on with the remaining tasks.
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }
}

void WorkerPool::Work() const {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (job_ != seen && next_ < count_); });
      if (stopping_) return;
      seen = job_;
      ++running_;
    }
    Drain();
    const std::lock_guard<std::mutex> lock(mutex_);
    if (--running_ == 0) finished_.notify_all();
  }
}

Status ThreadSetting(int* threads, std::string* error) {
  const char* value = std::getenv("QUORL_THREADS");
  if (value == nullptr || *value == '\0') {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors in the affinity mask, which may be fewer than the machine has.
    const int available = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    *threads = available > 0 ? available : 1;
    return Status::kOk;
  }
  char* end = nullptr;
  // strtol reports overflow through errno but does not reset it on success.
  errno = 0;
  const long asked = std::strtol(value, &end, 10);
  if (errno != 0 || end == value || *end != '\0' || asked < 1 || asked > 1024 || *value == '+' ||
      *value == ' ') {
    if (error != nullptr) {
      *error = "QUORL_THREADS=\"" + QuoteForMessage(value) +
               "\" is no thread count: give a whole number from 1 to 1024, or leave it unset";
    }
    return Status::kBadSetting;
  }
  *threads = static_cast<int>(asked);
  return Status::kOk;
}

}  // namespace quorl
