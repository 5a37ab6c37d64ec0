#include "ai_prompts/prompt_file_reader.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <system_error>

namespace corvane {

namespace {

// How the back half's reading went, in `Shared::back_state`.
enum : uint32_t { kBackRunning = 0, kBackDone = 1, kBackFailed = 2 };

// A word that one thread sets and the other waits on. The wait spins
// first: the other side is usually a few tens of microseconds away (the
// end of a half, the next file), and waking a sleeping thread costs about
// as much again on a virtual machine. Only a thread that has waited longer
// sleeps, and only then does setting the word cost a system call. The spin
// reads the word without a pause instruction, which a hypervisor may take
// as a sign of a stalled lock and answer by descheduling the processor.
class SignalWord {
 public:
  uint32_t load() const { return value_.load(std::memory_order_acquire); }

  void store(uint32_t v) {
    value_.store(v, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) != 0) {
      ::syscall(SYS_futex, futex_word(), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
    }
  }

  // Returns once the word no longer holds `old` (or spuriously: callers look again).
  void wait_change(uint32_t old) {
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t spin = 1;; ++spin) {
      if (value_.load(std::memory_order_acquire) != old) return;
      if (spin % 64 == 0 && std::chrono::steady_clock::now() - start > kSpin) break;
    }
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    // The kernel sleeps only while the word still holds `old`, so a store
    // made after the check above still ends the sleep.
    if (value_.load(std::memory_order_seq_cst) == old) {
      ::syscall(SYS_futex, futex_word(), FUTEX_WAIT_PRIVATE, old, nullptr, nullptr, 0);
    }
    sleepers_.fetch_sub(1, std::memory_order_seq_cst);
  }

 private:
  static constexpr std::chrono::microseconds kSpin{100};
  uint32_t* futex_word() { return reinterpret_cast<uint32_t*>(&value_); }
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

  std::atomic<uint32_t> value_{0};
  std::atomic<uint32_t> sleepers_{0};
};

// One read of up to `want` bytes at `offset`, or from the file position
// when `offset` is negative; -1 on failure.
ssize_t read_some(int fd, char* into, size_t want, off_t offset) {
  while (true) {
    const ssize_t n = offset < 0 ? ::read(fd, into, want) : ::pread(fd, into, want, offset);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

// What the caller's thread and the reading thread share. The caller writes
// the job's plain members before it raises `job`, and reads `error` after it
// has seen `back_state` leave kBackRunning.
struct PromptFileReader::Shared {
  SignalWord job;         // raised for every back half handed over, and once to quit
  SignalWord back_state;  // how the current back half went
  bool quit = false;
  int fd = -1;
  uint64_t back_from = 0;
  Halves* halves = nullptr;
  std::exception_ptr error;  // what the back's consumer threw
  std::unique_ptr<char[]> front_buffer, back_buffer;
  std::atomic<uint64_t> bytes_read{0};

  void count(ssize_t n) { bytes_read.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed); }

  // The reading thread's work for one back half.
  void read_back() {
    uint32_t end = kBackDone;
    try {
      for (uint64_t offset = back_from;;) {
        const ssize_t n = read_some(fd, back_buffer.get(), kPieceBytes, static_cast<off_t>(offset));
        if (n < 0) {
          end = kBackFailed;
          break;
        }
        if (n == 0) {
          halves->back({});
          break;
        }
        count(n);
        offset += static_cast<uint64_t>(n);
        if (!halves->back(std::string_view(back_buffer.get(), static_cast<size_t>(n)))) break;
      }
    } catch (...) {
      error = std::current_exception();
      end = kBackFailed;
    }
    back_state.store(end);
  }

  void run() {
    uint32_t seen = 0;
    while (true) {
      for (uint32_t now = job.load(); now == seen; now = job.load()) job.wait_change(seen);
      seen = job.load();
      if (quit) return;
      read_back();
    }
  }

  // The front, on the caller's thread: from the file's start, after `split`
  // only while `halves` asks for more. False when a read failed.
  bool read_front(int file, Halves& to, uint64_t split) {
    const bool whole = split == UINT64_MAX;
    for (uint64_t offset = 0;;) {
      const bool past_split = offset >= split;
      if (past_split && !to.front_reads_past_split()) return true;
      const size_t want =
          past_split ? kPastSplitPieceBytes : static_cast<size_t>(std::min<uint64_t>(kPieceBytes, split - offset));
      // A file read whole is read from its position: some (in /proc) know no offsets.
      const ssize_t n = read_some(file, front_buffer.get(), want, whole ? -1 : static_cast<off_t>(offset));
      if (n < 0) return false;
      if (n == 0) {
        to.front({}, past_split);
        return true;
      }
      count(n);
      offset += static_cast<uint64_t>(n);
      if (!to.front(std::string_view(front_buffer.get(), static_cast<size_t>(n)), past_split)) return true;
    }
  }

  void wait_for_back() {
    for (uint32_t st = back_state.load(); st == kBackRunning; st = back_state.load()) back_state.wait_change(st);
  }
};

PromptFileReader::PromptFileReader() : shared_(std::make_unique<Shared>()) {}

PromptFileReader::~PromptFileReader() {
  if (!thread_.joinable()) return;
  shared_->quit = true;
  shared_->job.store(shared_->job.load() + 1);
  thread_.join();
}

uint64_t PromptFileReader::bytes_read() const { return shared_->bytes_read.load(std::memory_order_relaxed); }

bool PromptFileReader::start_thread() {
  if (thread_.joinable()) return true;
  if (thread_failed_) return false;
  try {
    thread_ = std::thread([s = shared_.get()] { s->run(); });
    return true;
  } catch (const std::system_error&) {
    thread_failed_ = true;  // read on the caller's thread from now on
    return false;
  }
}

bool PromptFileReader::read(const std::string& path, Halves& halves) {
  // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  Shared& s = *shared_;
  if (!s.front_buffer) s.front_buffer.reset(new char[kPieceBytes]);
  // The size only chooses how the file is read: either way it is read to
  // its real end, which may differ from it (a file in /proc, a growing file).
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size <= kSplitFileBytes || !start_thread()) {
    const bool ok = s.read_front(fd, halves, UINT64_MAX);
    halves.front_over();
    return ok;
  }
  if (!s.back_buffer) s.back_buffer.reset(new char[kPieceBytes]);
  const uint64_t split = size / 2 / kPieceBytes * kPieceBytes;
  halves.split_at(split);
  s.fd = fd;
  s.back_from = split - kBackOverlap;
  s.halves = &halves;
  s.error = nullptr;
  s.back_state.store(kBackRunning);
  s.job.store(s.job.load() + 1);
  // The back uses the file and `halves` until it is over, whatever happens here.
  struct BackWait {
    Shared& s;
    ~BackWait() { s.wait_for_back(); }
  } back_wait{s};
  const bool front_ok = s.read_front(fd, halves, split);
  halves.front_over();
  s.wait_for_back();
  if (s.error) std::rethrow_exception(s.error);
  return front_ok && s.back_state.load() == kBackDone;
}

}  // namespace corvane
