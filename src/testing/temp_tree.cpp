#include "testing/temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <vector>
#include <stdexcept>

namespace corvane::testing {

TempTree::TempTree() {
  const char* t = getenv("TMPDIR");
  std::string tmpl = std::string(t && *t ? t : "/tmp") + "/cvtest_XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
}

TempTree::~TempTree() { remove_tree(root_); }

std::string TempTree::path(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

std::string TempTree::write(const std::string& rel, const std::string& content) const {
  std::string p = path(rel);
  auto slash = p.rfind('/');
  make_dirs(p.substr(0, slash));
  FILE* f = fopen(p.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + p);
  fwrite(content.data(), 1, content.size(), f);
  fclose(f);
  return p;
}

std::string TempTree::mkdir(const std::string& rel) const {
  std::string p = path(rel);
  make_dirs(p);
  return p;
}

void make_dirs(const std::string& path) {
  std::string cur;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    cur = path.substr(0, j);
    if (!cur.empty()) ::mkdir(cur.c_str(), 0755);
    i = j + 1;
  }
}

namespace {

// Deletes every entry of `dir_fd` that is not a folder and returns the name
// of its first subfolder not in `skip`, or "" when it has none.
std::string clear_files_find_subfolder(int dir_fd, const std::set<std::string>& skip) {
  std::string sub;
  int dup_fd = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
  DIR* d = dup_fd >= 0 ? fdopendir(dup_fd) : nullptr;
  if (!d) {
    if (dup_fd >= 0) close(dup_fd);
    return sub;
  }
  rewinddir(d);
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == ".." || skip.count(n)) continue;
    struct stat st;
    if (fstatat(dir_fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      unlinkat(dir_fd, n.c_str(), 0);
    } else if (sub.empty()) {
      sub = n;
    }
  }
  closedir(d);
  return sub;
}

}  // namespace

void remove_tree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(path.c_str());
    return;
  }
  // By open folders, one branch at a time with two descriptors at most, so
  // that trees beyond the path length limit go too.
  chmod(path.c_str(), 0700);  // tests may have made folders unreadable
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  std::vector<std::string> branch;           // names from the root down to fd
  std::vector<std::set<std::string>> stuck{{}};  // per level: subfolders that would not go
  while (fd >= 0) {
    std::string sub = clear_files_find_subfolder(fd, stuck.back());
    if (!sub.empty()) {
      fchmodat(fd, sub.c_str(), 0700, 0);
      int child = openat(fd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) {
        close(fd);
        fd = child;
        branch.push_back(sub);
        stuck.emplace_back();
      } else if (unlinkat(fd, sub.c_str(), AT_REMOVEDIR) != 0) {
        stuck.back().insert(sub);
      }
      continue;
    }
    if (branch.empty()) break;
    int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = parent;
    stuck.pop_back();
    if (fd >= 0 && unlinkat(fd, branch.back().c_str(), AT_REMOVEDIR) != 0) stuck.back().insert(branch.back());
    branch.pop_back();
  }
  if (fd >= 0) close(fd);
  rmdir(path.c_str());
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  if (const char* v = getenv(name_.c_str())) old_ = v;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace corvane::testing
