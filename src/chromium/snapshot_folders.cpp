/*
 * Builds and parses the names of per-process snapshot folders, and sweeps a temporary folder for
 * those whose creating process has exited. `snapshot_folder_template` yields the mkdtemp template
 * that `snapshot_folder_pid` parses back. The sweep reads entries through a duplicate descriptor
 * and keeps names that parse to another process's id. It checks each one with fstatat relative to
 * the open folder, then probes the id with kill before calling `remove_flat_folder`.
 */
#include "chromium/snapshot_folders.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/env.h"
#include "platform/exit_cleanup.h"

namespace corvane {

namespace {

constexpr std::string_view kPrefix = "cv_snapshots_";
constexpr size_t kRandomChars = 6;

bool is_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether `pid` names no process at all (a live process of another user
// answers EPERM and counts as running).
bool process_is_gone(uint32_t pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

std::string snapshot_folder_template(uint32_t pid) {
  return std::string(kPrefix) + std::to_string(pid) + "_XXXXXX";
}

std::optional<uint32_t> snapshot_folder_pid(std::string_view name) {
  if (!name.starts_with(kPrefix)) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  const size_t sep = name.find('_');
  // Ten digits is the width of INT32_MAX (2147483647), which also keeps the accumulation below
  // from overflowing.
  if (sep == std::string_view::npos || sep == 0 || sep > 10) return std::nullopt;
  std::string_view digits = name.substr(0, sep), rest = name.substr(sep + 1);
  // std::to_string never writes leading zeros, and digits is non-empty because sep == 0 was
  // refused above.
  if (digits[0] == '0' || rest.size() != kRandomChars) return std::nullopt;
  uint64_t pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + static_cast<uint64_t>(c - '0');
  }
  // For example, 2147483648 passes the ten-digit limit but exceeds INT32_MAX, so it is refused.
  if (pid > INT32_MAX) return std::nullopt;
  for (char c : rest)
    if (!is_alnum(c)) return std::nullopt;
  return static_cast<uint32_t>(pid);
}

size_t remove_stale_snapshot_folders(const std::optional<std::string>& temp) {
  const std::string folder = temp.value_or(temp_dir());
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;
  // The stream reads its own duplicate; `dfd` stays open for the removals.
  const int list_fd = ::fcntl(dfd, F_DUPFD_CLOEXEC, 0);
  DIR* dir = list_fd < 0 ? nullptr : ::fdopendir(list_fd);
  if (!dir) {
    if (list_fd >= 0) ::close(list_fd);
    ::close(dfd);
    return 0;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> guard(dir, &::closedir);
  const uint32_t self = process_id();
  const uid_t uid = ::geteuid();
  size_t removed = 0;
  while (struct dirent* de = ::readdir(dir)) {
    std::optional<uint32_t> pid = snapshot_folder_pid(de->d_name);
    if (!pid || *pid == self) continue;
    struct stat st;
    // AT_SYMLINK_NOFOLLOW reports a link as a link, so the S_ISDIR test below rejects it rather
    // than looking at its target.
    if (::fstatat(dfd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 07777) != 0700) continue;
    if (!process_is_gone(*pid)) continue;
    if (remove_flat_folder(dfd, de->d_name, &st)) ++removed;
  }
  ::close(dfd);
  return removed;
}

}  // namespace corvane
