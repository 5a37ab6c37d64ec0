#include "ai_history/dir_handle.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace corvane {

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool is_single_component(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

Result<DirHandle, OsError> DirHandle::open(const std::string& path) {
  int fd = ::open(path.c_str(), kOpenFolder);
  if (fd < 0) return fail(OsError::from_errno(errno));
  return DirHandle(fd);
}

Result<DirHandle, OsError> DirHandle::open_child(const std::string& name) const {
  if (!is_single_component(name)) return fail(OsError::from_errno(EINVAL));
  int fd = ::openat(fd_, name.c_str(), kOpenFolder | O_NOFOLLOW);
  if (fd < 0) return fail(OsError::from_errno(errno));
  return DirHandle(fd);
}

Result<std::vector<DirEntry>, OsError> DirHandle::list() const {
  // The stream gets its own descriptor: closedir closes it, not ours.
  int dup_fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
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
    if (!de) {
      if (errno != 0) return fail(OsError::from_errno(errno));
      break;
    }
    std::string_view name(de->d_name);
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(fd_, de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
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

Result<Unit, OsError> DirHandle::remove_file(const std::string& name) const {
  if (!is_single_component(name)) return fail(OsError::from_errno(EINVAL));
  // Without AT_REMOVEDIR, unlinkat refuses a folder.
  if (::unlinkat(fd_, name.c_str(), 0) != 0) return fail(OsError::from_errno(errno));
  return Unit{};
}

DirHandle& DirHandle::operator=(DirHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DirHandle::~DirHandle() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace corvane
