// Counts names on a second thread while the caller goes on reading rows.
//
// A history's top-sites query gives millions of (host, visits) rows, a
// cookie store many thousands of hosts, and counting a host in a table of
// hundreds of thousands waits for memory. A `BackgroundCounter` collects the
// rows in chunks of a few thousand and hands each full chunk to a thread of
// its own that adds them to the `NameCounter` in the order they were given,
// so the sums and lists are exactly those of adding every row in place; only
// the waiting moves off the reading thread.
//
// The counter belongs to the background thread from construction until
// `finish` returns (the destructor finishes too): the caller must not touch
// it in between. A query of fewer rows than one chunk never starts the
// thread, and when no thread can be started the rows are counted in place.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chromium/name_count.h"

namespace corvane {

class BackgroundCounter {
 public:
  explicit BackgroundCounter(NameCounter& counter) : counter_(counter) {}
  ~BackgroundCounter();
  BackgroundCounter(const BackgroundCounter&) = delete;
  BackgroundCounter& operator=(const BackgroundCounter&) = delete;

  // Copies `name`; a view may die once this returns.
  void add(std::string_view name, uint64_t n) {
    filling_.rows.push_back(Row{filling_.bytes.size(), name.size(), n});
    filling_.bytes.append(name);
    if (filling_.rows.size() == kChunkRows) hand_over();
  }

  // Counts what is left and waits until every row is in the counter. Throws
  // what counting threw (std::bad_alloc), here on the caller's thread.
  void finish();

 private:
  static constexpr size_t kChunkRows = 4096;
  static constexpr size_t kChunksQueued = 4;  // bounds the memory held while the counter catches up
  struct Row {
    size_t at, size;
    uint64_t n;
  };
  struct Chunk {
    std::string bytes;
    std::vector<Row> rows;
  };

  void hand_over();
  void count(const Chunk& chunk);
  void run();

  NameCounter& counter_;
  Chunk filling_;
  std::thread worker_;
  bool in_place_ = false;  // no thread could be started
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk> queue_;  // guarded by mutex_
  std::vector<Chunk> spare_;  // guarded by mutex_: emptied chunks, reused
  bool closing_ = false;      // guarded by mutex_
  std::exception_ptr failure_;  // guarded by mutex_: what counting threw; later chunks are dropped
};

}  // namespace corvane
