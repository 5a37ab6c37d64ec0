#include "platform/fs.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace corvane {

namespace {

constexpr int64_t kUnixEpochFileTime = 116444736000000000LL;

FileMeta meta_of(const struct stat& st) {
  FileMeta m;
  m.is_dir = S_ISDIR(st.st_mode);
  m.is_file = S_ISREG(st.st_mode);
  m.is_link = S_ISLNK(st.st_mode);
  m.size = static_cast<uint64_t>(st.st_size);
  m.last_write = to_file_time(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return m;
}

FileIdentity identity_of(const struct stat& st) {
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                      static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

// Copies bytes [off, end) of `in` to the same offsets of `out`, or up to the
// source's end when that comes first. Uses copy_file_range while the two
// file systems accept it (`in_kernel` is cleared for good when they do not),
// else reads and writes. Returns 0 or an errno value.
int copy_range(int in, int out, off_t off, off_t end, bool& in_kernel) {
  char buf[1 << 16];
  while (off < end) {
    const size_t want = static_cast<size_t>(std::min<off_t>(end - off, off_t{1} << 30));
    if (in_kernel) {
      loff_t src = off, dst = off;
      const ssize_t n = ::copy_file_range(in, &src, out, &dst, want, 0);
      if (n > 0) {
        off += n;
        continue;
      }
      if (n == 0) return 0;  // the source ends here
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM &&
          errno != ETXTBSY)
        return errno;
      in_kernel = false;
    }
    const ssize_t n = ::pread(in, buf, std::min(want, sizeof buf), off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(out, buf + done, static_cast<size_t>(n - done), off + done);
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
    off += n;
  }
  return 0;
}

// Copies the data ranges of `in` into the empty `out` at their offsets, so
// that the source's holes stay holes, then sets the copy's length (a hole at
// the end has no data range). A file system that cannot tell data from holes
// is copied whole. Returns 0 or an errno value.
int copy_data_ranges(int in, int out) {
  constexpr off_t kToTheEnd = std::numeric_limits<off_t>::max();
  bool in_kernel = true;
  off_t pos = 0;
  for (;;) {
    const off_t data = ::lseek(in, pos, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // no data after `pos`
      if (int err = copy_range(in, out, pos, kToTheEnd, in_kernel); err != 0) return err;
      break;
    }
    off_t hole = ::lseek(in, data, SEEK_HOLE);
    if (hole < 0) hole = kToTheEnd;
    if (int err = copy_range(in, out, data, hole, in_kernel); err != 0) return err;
    if (hole == kToTheEnd) break;
    pos = hole;
  }
  struct stat st;
  if (::fstat(in, &st) != 0) return errno;
  if (::ftruncate(out, st.st_size) != 0) return errno;
  return 0;
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string join_path(std::string_view base, std::string_view rel) {
  std::string out(base);
  if (!out.empty() && out.back() != kPathSeparator) out.push_back(kPathSeparator);
  out.append(rel);
  return out;
}

std::optional<std::string> file_name_of(std::string_view path) {
  if (path.empty() || path.back() == kPathSeparator) return std::nullopt;
  auto pos = path.rfind(kPathSeparator);
  std::string_view name = pos == std::string_view::npos ? path : path.substr(pos + 1);
  if (name == "." || name == "..") return std::nullopt;
  return std::string(name);
}

std::optional<std::string_view> extension_of(std::string_view name) {
  auto pos = name.rfind('.');
  if (pos == std::string_view::npos) return std::nullopt;
  return name.substr(pos + 1);
}

Result<FileMeta, OsError> metadata(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail(OsError::from_errno(errno));
  return meta_of(st);
}

Result<FileMeta, OsError> link_metadata(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return fail(OsError::from_errno(errno));
  return meta_of(st);
}

bool exists(const std::string& path) { return metadata(path).ok(); }

Result<std::vector<DirEntry>, OsError> list_dir(const std::string& path) {
  int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return fail(OsError::from_errno(errno));
  FdCloser closer{dfd};
  return list_open_dir(dfd);
}

Result<std::vector<DirEntry>, OsError> list_open_dir(int dir_fd) {
  // The stream gets its own descriptor: closedir closes it, not the caller's.
  int dup_fd = ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
  if (dup_fd < 0) return fail(OsError::from_errno(errno));
  DIR* dir = ::fdopendir(dup_fd);
  if (!dir) {
    int err = errno;
    ::close(dup_fd);
    return fail(OsError::from_errno(err));
  }
  std::unique_ptr<DIR, int (*)(DIR*)> guard(dir, &::closedir);
  ::rewinddir(dir);  // the duplicate shares the read position
  std::vector<DirEntry> out;
  while (true) {
    errno = 0;
    struct dirent* de = ::readdir(dir);
    // End of the folder, or a read error part-way: the entries read so far
    // stand, like entries that listed successfully before a failing one.
    if (!de) break;
    std::string_view name(de->d_name);
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(dir_fd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    DirEntry e;
    e.name.assign(name);
    e.is_link = S_ISLNK(st.st_mode);
    e.is_dir = S_ISDIR(st.st_mode);
    e.size = static_cast<uint64_t>(st.st_size);
    e.last_write = to_file_time(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    out.push_back(std::move(e));
  }
  return out;
}

Result<std::string, OsError> read_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(OsError::from_errno(errno));
  FdCloser closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail(OsError::from_errno(errno));
  if (S_ISDIR(st.st_mode)) return fail(OsError::from_errno(EISDIR));
  std::string out;
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(OsError::from_errno(errno));
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return identity_of(st);
}

Result<FileIdentity, OsError> copy_file(const std::string& from, const std::string& to) {
  // Only a regular file is copied. A pipe would block the open or the first
  // read until some other process writes to it, and a device such as
  // /dev/zero never ends; opening a device may itself have effects. So the
  // kind is checked before the open, and again on the open descriptor in
  // case the path was swapped in between (the open does not wait on a pipe).
  struct stat st;
  if (::stat(from.c_str(), &st) != 0) return fail(OsError::from_errno(errno));
  if (S_ISDIR(st.st_mode)) return fail(OsError::from_errno(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(OsError::from_errno(EINVAL));
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (in < 0) return fail(OsError::from_errno(errno));
  FdCloser in_closer{in};
  if (::fstat(in, &st) != 0) return fail(OsError::from_errno(errno));
  if (S_ISDIR(st.st_mode)) return fail(OsError::from_errno(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(OsError::from_errno(EINVAL));
  if (int fl = ::fcntl(in, F_GETFL); fl >= 0) (void)::fcntl(in, F_SETFL, fl & ~O_NONBLOCK);
  const FileIdentity source = identity_of(st);

  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
  int out = ::open(to.c_str(), flags, 0600);
  if (out < 0 && errno == ELOOP) {
    // A link sits at the destination: replace the link itself.
    if (::unlink(to.c_str()) != 0) return fail(OsError::from_errno(errno));
    out = ::open(to.c_str(), flags | O_EXCL, 0600);
  }
  if (out < 0) return fail(OsError::from_errno(errno));
  FdCloser out_closer{out};
  struct stat ost;
  if (::fstat(out, &ost) != 0) return fail(OsError::from_errno(errno));
  if (!S_ISREG(ost.st_mode)) return fail(OsError::from_errno(EINVAL));
  if ((ost.st_mode & 07777) != 0600 && ::fchmod(out, 0600) != 0) return fail(OsError::from_errno(errno));

  // A clone shares the source's blocks (and keeps its holes) at no cost.
  if (::ioctl(out, FICLONE, in) == 0) return source;
  if (int err = copy_data_ranges(in, out); err != 0) return fail(OsError::from_errno(err));
  return source;
}

Result<Unit, OsError> remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return fail(OsError::from_errno(errno));
  return Unit{};
}

int64_t to_file_time(int64_t sec, int64_t nsec) {
  // Some file systems (tmpfs among them) keep times far beyond what a file
  // time can hold; such a time becomes the largest (or smallest) file time
  // instead of wrapping around.
  int64_t ticks;
  if (__builtin_mul_overflow(sec, 10000000LL, &ticks) || __builtin_add_overflow(ticks, nsec / 100, &ticks) ||
      __builtin_add_overflow(ticks, kUnixEpochFileTime, &ticks))
    return sec < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return ticks;
}

std::optional<int64_t> filetime_to_unix(int64_t t) {
  if (t < kUnixEpochFileTime) return std::nullopt;
  return (t - kUnixEpochFileTime) / 10000000LL;
}

int64_t monotonic_ns() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace corvane
