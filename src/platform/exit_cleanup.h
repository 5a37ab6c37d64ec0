// Private folders that must not outlive the process, even when it is ended
// by SIGTERM, SIGINT or SIGHUP.
//
// `install_exit_cleanup()` sets a handler for those three signals (a signal
// the process was started with ignored stays ignored). On one of them the
// handler removes every registered folder (its plain files, then the
// folder) with async-signal-safe calls only, restores the signal's default
// action and raises it again, so the process ends as the signal would have
// ended it (same exit status for the parent).
//
// A folder is registered for as long as an `ExitCleanupEntry` holds it. The
// registry is a fixed table of `kExitCleanupSlots` paths of up to PATH_MAX
// bytes: a signal handler can only reach what was stored before it ran, so
// this table is the program's one piece of process-wide state. A folder that
// finds no free slot (or whose path is too long) is not removed on a signal;
// the next run's sweep of dead runs' folders still removes it.
//
// `remove_flat_folder` is the one routine that removes such a folder: it is
// async-signal-safe, never follows a link and removes only what is directly
// inside (files and links); a folder with a subfolder stays.
#pragma once

#include <sys/stat.h>

#include <cstddef>

namespace corvane {

inline constexpr size_t kExitCleanupSlots = 32;

void install_exit_cleanup();

// Removes every registered folder now, as the signal handler does; for an
// exit that does not wait for the threads still copying into them (the
// desktop app's Quit while a scan runs). Async-signal-safe.
void remove_registered_folders();

class ExitCleanupEntry {
 public:
  ExitCleanupEntry() = default;
  explicit ExitCleanupEntry(const char* folder);
  ~ExitCleanupEntry();
  ExitCleanupEntry(ExitCleanupEntry&& o) noexcept : slot_(o.slot_) { o.slot_ = -1; }
  ExitCleanupEntry& operator=(ExitCleanupEntry&&) = delete;
  ExitCleanupEntry(const ExitCleanupEntry&) = delete;

  bool registered() const { return slot_ >= 0; }

 private:
  int slot_ = -1;
};

// Removes the folder `name` (relative to the open folder `parent_fd`, or a
// path with AT_FDCWD): opens it without following a link, unlinks every entry
// in it, then removes it. With `expect`, the opened folder must be that very
// folder (device and inode), still owned by its owner with its mode, or
// nothing is removed. Returns whether the folder is gone. Async-signal-safe.
bool remove_flat_folder(int parent_fd, const char* name, const struct stat* expect = nullptr);

}  // namespace corvane
