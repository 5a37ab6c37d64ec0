#include "platform/exit_cleanup.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace corvane {

namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Another thread may create a file in the folder while it is being emptied;
// each round empties it again before the folder is removed.
constexpr int kRemoveRounds = 8;

enum SlotState : uint32_t { kFree = 0, kBusy = 1, kLive = 2 };

// One registered folder. `generation` changes with every registration, so a
// handler that copied the path while the slot was reused can tell.
struct Slot {
  std::atomic<uint32_t> state{kFree};
  std::atomic<uint64_t> generation{0};
  char path[PATH_MAX];
};

// The registry (see the header for why it is process-wide).
Slot g_slots[kExitCleanupSlots];

bool is_dot_or_dotdot(const char* n) { return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')); }

// Unlinks every entry of the open folder `fd` that is not itself a folder.
void unlink_entries(int fd) {
  alignas(struct dirent64) char buf[4096];
  if (::lseek(fd, 0, SEEK_SET) < 0) return;
  for (;;) {
    ssize_t n = ::getdents64(fd, buf, sizeof buf);
    if (n <= 0) return;
    for (ssize_t off = 0; off < n;) {
      const auto* d = reinterpret_cast<const struct dirent64*>(buf + off);
      off += d->d_reclen;
      if (!is_dot_or_dotdot(d->d_name)) (void)::unlinkat(fd, d->d_name, 0);
    }
  }
}

// Copies a slot's path while it is live; false when it is not, or when it
// was reused while being copied.
bool copy_live_path(const Slot& s, char (&out)[PATH_MAX]) {
  if (s.state.load(std::memory_order_acquire) != kLive) return false;
  const uint64_t gen = s.generation.load(std::memory_order_acquire);
  const volatile char* src = s.path;
  for (size_t i = 0; i < PATH_MAX; ++i) {
    out[i] = src[i];
    if (out[i] == '\0') break;
  }
  out[PATH_MAX - 1] = '\0';
  std::atomic_thread_fence(std::memory_order_acquire);
  return s.state.load(std::memory_order_relaxed) == kLive && s.generation.load(std::memory_order_relaxed) == gen;
}

void on_exit_signal(int sig) {
  const int saved_errno = errno;
  remove_registered_folders();
  // End as the signal would have ended the process.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  (void)::sigaction(sig, &dfl, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  (void)::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  (void)::raise(sig);
  errno = saved_errno;
}

}  // namespace

void remove_registered_folders() {
  for (const Slot& s : g_slots) {
    char path[PATH_MAX];
    if (copy_live_path(s, path)) (void)remove_flat_folder(AT_FDCWD, path);
  }
}

void install_exit_cleanup() {
  struct sigaction sa {};
  sa.sa_handler = &on_exit_signal;
  sigemptyset(&sa.sa_mask);
  // While one of them is handled on a thread, the others wait there.
  for (int sig : kExitSignals) sigaddset(&sa.sa_mask, sig);
  for (int sig : kExitSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    if (old.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    (void)::sigaction(sig, &sa, nullptr);
  }
}

ExitCleanupEntry::ExitCleanupEntry(const char* folder) {
  const size_t len = std::strlen(folder);
  if (len >= PATH_MAX) return;
  for (size_t i = 0; i < kExitCleanupSlots; ++i) {
    Slot& s = g_slots[i];
    uint32_t expected = kFree;
    if (!s.state.compare_exchange_strong(expected, kBusy, std::memory_order_acq_rel)) continue;
    s.generation.fetch_add(1, std::memory_order_acq_rel);
    std::memcpy(s.path, folder, len + 1);
    s.state.store(kLive, std::memory_order_release);
    slot_ = static_cast<int>(i);
    return;
  }
}

ExitCleanupEntry::~ExitCleanupEntry() {
  if (slot_ < 0) return;
  Slot& s = g_slots[slot_];
  s.state.store(kBusy, std::memory_order_release);
  s.generation.fetch_add(1, std::memory_order_acq_rel);
  s.state.store(kFree, std::memory_order_release);
}

bool remove_flat_folder(int parent_fd, const char* name, const struct stat* expect) {
  const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  if (expect) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_dev != expect->st_dev || st.st_ino != expect->st_ino ||
        st.st_uid != expect->st_uid || st.st_mode != expect->st_mode) {
      ::close(fd);
      return false;
    }
  }
  bool gone = false;
  for (int round = 0; round < kRemoveRounds && !gone; ++round) {
    unlink_entries(fd);
    if (::unlinkat(parent_fd, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
      gone = true;
    else if (errno != ENOTEMPTY && errno != EEXIST)
      break;
  }
  ::close(fd);
  return gone;
}

}  // namespace corvane
