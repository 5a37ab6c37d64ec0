#include "ai_history/dir_handle.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "platform/fs.h"

#ifndef STATX_MNT_ID
#error "the kernel headers must define STATX_MNT_ID (Linux 5.8 or later)"
#endif

namespace corvane {

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// An automount point is reported as it stands, not mounted by looking at it.
constexpr int kEntryFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr unsigned kEntryMask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_INO | STATX_MNT_ID;

FolderId id_of(const struct statx& st) {
  FolderId id;
  id.dev = (static_cast<uint64_t>(st.stx_dev_major) << 32) | st.stx_dev_minor;
  id.ino = st.stx_ino;
  id.has_mount = (st.stx_mask & STATX_MNT_ID) != 0;
  id.mount = id.has_mount ? st.stx_mnt_id : 0;
  return id;
}

// Large enough that a folder of a few hundred entries lists in one call.
constexpr size_t kDirentBuffer = 32 * 1024;

}  // namespace

bool same_folder(const FolderId& a, const FolderId& b) {
  if (a.dev != b.dev || a.ino != b.ino) return false;
  return !(a.has_mount && b.has_mount) || a.mount == b.mount;
}

bool same_mount(const FolderId& a, const FolderId& b) {
  if (a.has_mount && b.has_mount) return a.mount == b.mount;
  return a.dev == b.dev;
}

int open_folder(const std::string& path) { return ::open(path.c_str(), kOpenFolder); }

int open_subfolder(int dir_fd, const char* name) { return ::openat(dir_fd, name, kOpenFolder | O_NOFOLLOW); }

int open_parent_folder(int dir_fd) { return ::openat(dir_fd, "..", kOpenFolder | O_NOFOLLOW); }

void close_fd(int fd) {
  if (fd >= 0) ::close(fd);
}

bool folder_id(int dir_fd, FolderId& out) {
  struct statx st;
  if (::statx(dir_fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_MNT_ID, &st) != 0)
    return false;
  if (!S_ISDIR(st.stx_mode)) {
    errno = ENOTDIR;
    return false;
  }
  out = id_of(st);
  return true;
}

void list_folder(int dir_fd, const FolderId& home, FolderListing& out) {
  out.names.clear();
  out.entries.clear();
  alignas(struct dirent64) char buf[kDirentBuffer];
  while (true) {
    // End of the folder, or a read error part-way: the entries read so far
    // stand.
    const ssize_t n = ::getdents64(dir_fd, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* de = reinterpret_cast<const struct dirent64*>(buf + at);
      at += de->d_reclen;
      const char* name = de->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      struct statx st;
      if (::statx(dir_fd, name, kEntryFlags, kEntryMask, &st) != 0) continue;
      ListedEntry e;
      e.id = id_of(st);
      const bool is_dir = S_ISDIR(st.stx_mode);
      // Without mount ids only the device tells mounts apart, and on some
      // file systems (overlays) files report another device than their
      // folder: then only a folder is judged by its device.
      const bool mount_known = e.id.has_mount && home.has_mount;
      if (S_ISLNK(st.stx_mode))
        e.kind = EntryKind::link;
      else if ((is_dir || mount_known) && !same_mount(e.id, home))
        e.kind = EntryKind::mount;
      else
        e.kind = is_dir ? EntryKind::folder : EntryKind::file;
      e.size = st.stx_size;
      e.last_write = to_file_time(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
      const size_t len = std::strlen(name);
      e.name_at = static_cast<uint32_t>(out.names.size());
      e.name_len = static_cast<uint32_t>(len);
      out.names.append(name, len + 1);
      out.entries.push_back(e);
    }
  }
}

bool remove_file_at(int dir_fd, const char* name) {
  // Without AT_REMOVEDIR, unlinkat refuses a folder.
  return ::unlinkat(dir_fd, name, 0) == 0;
}

}  // namespace corvane
