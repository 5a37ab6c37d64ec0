/*
 * Runs queued jobs on worker threads that spawn starts lazily. All state sits under mu_; workers
 * take jobs from the front of the queue and run them unlocked. The destructor sets stopping_,
 * wakes every worker and joins them once the queue has drained.
 */
#include "lib/task_runtime.h"

namespace corvane {

// A limit of zero becomes one.
TaskRuntime::TaskRuntime(unsigned max_threads) : max_threads_(max_threads ? max_threads : 1) {}

TaskRuntime::~TaskRuntime() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  for (auto& t : workers_) t.join();
}

uint64_t TaskRuntime::spawn(std::function<void(uint64_t)> job) {
  uint64_t id;
  {
    std::lock_guard<std::mutex> lock(mu_);
    id = next_id_++;
    queue_.push_back(Job{id, std::move(job)});
    // For example, one idle worker and two queued jobs start another worker.
    if (idle_ < queue_.size() && workers_.size() < max_threads_) workers_.emplace_back([this] { worker_loop(); });
  }
  cv_.notify_one();
  return id;
}

void TaskRuntime::worker_loop() {
  std::unique_lock<std::mutex> lock(mu_);
  while (true) {
    ++idle_;
    cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) return;  // stopping and drained
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job.fn(job.id);
    job.fn = nullptr;  // release captured state before taking the lock again
    lock.lock();
  }
}

}  // namespace corvane
