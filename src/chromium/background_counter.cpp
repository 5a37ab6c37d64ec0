/*
 * Moves name counting off the reading thread while keeping the order of adds. Full chunks from add
 * pass through hand_over into a bounded queue. run, on a worker started at the first full chunk,
 * counts the queued chunks in order and returns each emptied chunk to the spare list for reuse.
 * finish closes the queue, joins the worker, rethrows any counting failure and only then counts
 * the partial chunk still being filled.
 */
#include "chromium/background_counter.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace corvane {

void BackgroundCounter::count(const Chunk& chunk) {
  // Names and counts go to add_all in stack arrays of up to 64, so a full chunk of 4096 rows makes
  // 64 calls.
  constexpr size_t kGroup = 64;
  std::string_view names[kGroup];
  uint64_t counts[kGroup];
  for (size_t start = 0; start < chunk.rows.size(); start += kGroup) {
    const size_t g = std::min(kGroup, chunk.rows.size() - start);
    for (size_t i = 0; i < g; ++i) {
      const Row& r = chunk.rows[start + i];
      names[i] = std::string_view(chunk.bytes.data() + r.at, r.size);
      counts[i] = r.n;
    }
    counter_.add_all(names, counts, g);
  }
}

void BackgroundCounter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !queue_.empty() || closing_; });
    if (queue_.empty()) return;  // closing, and everything is counted
    Chunk chunk = std::move(queue_.front());
    queue_.pop_front();
    changed_.notify_all();  // room in the queue
    // After a failure, later chunks are emptied and recycled but not counted.
    const bool counting = !failure_;
    lock.unlock();
    std::exception_ptr failure;
    if (counting) {
      try {
        count(chunk);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    chunk.bytes.clear();
    chunk.rows.clear();
    lock.lock();
    if (failure) failure_ = failure;
    spare_.push_back(std::move(chunk));
  }
}

void BackgroundCounter::hand_over() {
  if (!worker_.joinable() && !in_place_) {
    try {
      worker_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      in_place_ = true;
    }
  }
  if (in_place_) {
    count(filling_);
    filling_.bytes.clear();
    filling_.rows.clear();
    return;
  }
  Chunk next;
  {
    std::unique_lock lock(mutex_);
    // Blocks the reader while 4 chunks are waiting, which bounds the memory held.
    changed_.wait(lock, [&] { return queue_.size() < kChunksQueued; });
    queue_.push_back(std::move(filling_));
    if (!spare_.empty()) {
      next = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  changed_.notify_all();
  filling_ = std::move(next);
  filling_.rows.reserve(kChunkRows);
}

void BackgroundCounter::finish() {
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  Chunk last = std::move(filling_);
  filling_ = Chunk{};
  // The failure is thrown only once, and the partial chunk is then left uncounted.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  // The rows of the last, partial chunk come after every chunk handed over.
  count(last);
}

BackgroundCounter::~BackgroundCounter() {
  try {
    finish();
  } catch (...) {
    // Only a caller that did not call finish() gets here; it reads no counts.
  }
}

}  // namespace corvane
