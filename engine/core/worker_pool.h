// Threads that share out a job's tasks: the passes run ranges of sentences
// on them. The threads live as long as the pool and wait between jobs.
#ifndef QUORL_ENGINE_CORE_WORKER_POOL_H_
#define QUORL_ENGINE_CORE_WORKER_POOL_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/status.h"

namespace quorl {

class WorkerPool {
 public:
  // A pool of `threads` threads in all, the caller of Run being one of
  // them; 1 makes Run call every task itself, in order.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls task(i) once for every i < count, spread over the threads, and
  // returns when all have returned. Callers on several threads take turns.
  // The first exception a task throws is thrown here once the rest are done.
  void Run(size_t count, const std::function<void(size_t)>& task) const;

 private:
  void Work() const;
  void Drain() const;

  mutable std::mutex run_mutex_;  // one job at a time
  mutable std::mutex mutex_;      // the job's state below
  mutable std::condition_variable wake_;
  mutable std::condition_variable finished_;
  mutable const std::function<void(size_t)>* task_ = nullptr;
  mutable size_t count_ = 0;
  mutable size_t next_ = 0;      // the next task to hand out
  mutable size_t running_ = 0;   // threads inside the job
  mutable uint64_t job_ = 0;     // counts jobs, so that a worker wakes once per job
  mutable std::exception_ptr failure_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// The thread count QUORL_THREADS asks for (1 to 1024), or, when it is unset
// or empty, the processors this process may run on. kBadSetting for any
// other value, with *error (may be null) naming it.
Status ThreadSetting(int* threads, std::string* error);

}  // namespace quorl

#endif  // QUORL_ENGINE_CORE_WORKER_POOL_H_
