// The pool that runs background commands' blocking work.
//
// `spawn` queues a job and returns its task number (1, 2, ... per runtime);
// the job receives that number. Worker threads are started on demand up to a
// limit and kept while the runtime lives; with a limit of one, jobs run one
// at a time in the order they were queued. The destructor lets queued and
// running jobs finish, then joins every worker.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {

class TaskRuntime {
 public:
  explicit TaskRuntime(unsigned max_threads = 64);
  ~TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  uint64_t spawn(std::function<void(uint64_t task_id)> job);

 private:
  void worker_loop();

  struct Job {
    uint64_t id;
    std::function<void(uint64_t)> fn;
  };

  const unsigned max_threads_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Job> queue_;
  std::vector<std::thread> workers_;
  unsigned idle_ = 0;
  uint64_t next_id_ = 1;
  bool stopping_ = false;
};

}  // namespace corvane
