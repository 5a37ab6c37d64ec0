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

Result<std::vector<DirEntry>, OsError> DirHandle::list() const { return list_open_dir(fd_); }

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
