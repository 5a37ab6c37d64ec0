#include "testing/temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

struct Fd {
  int fd;
  explicit Fd(const std::string& p) : fd(open(p.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

off_t file_size(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? st.st_size : -1;
}

// The next data offset at or after `pos`, or `size` when there is none.
off_t next_data(int fd, off_t pos, off_t size) {
  off_t d = lseek(fd, pos, SEEK_DATA);
  return d < 0 ? size : d;
}

// The end of the run (data or hole) that holds `pos`.
off_t run_end(int fd, off_t pos, off_t size) {
  off_t d = next_data(fd, pos, size);
  if (d > pos) return d;  // in a hole that ends at the next data
  off_t h = lseek(fd, pos, SEEK_HOLE);
  return h < 0 ? size : h;
}

std::string read_range(int fd, off_t off, off_t len) {
  std::string out(static_cast<size_t>(len), '\0');
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = pread(fd, out.data() + done, out.size() - done, off + static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return out;
}

}  // namespace

std::string content_fingerprint(const std::string& path) {
  Fd f(path);
  if (f.fd < 0) return "unreadable";
  const off_t size = file_size(f.fd);
  std::string out = "size " + std::to_string(size) + "\n";
  for (off_t pos = next_data(f.fd, 0, size); pos < size;) {
    off_t end = run_end(f.fd, pos, size);
    out += "data at " + std::to_string(pos) + ": " + read_range(f.fd, pos, end - pos) + "\n";
    pos = next_data(f.fd, end, size);
  }
  return out;
}

bool same_content(const std::string& a, const std::string& b) {
  Fd fa(a), fb(b);
  if (fa.fd < 0 || fb.fd < 0) return false;
  const off_t size = file_size(fa.fd);
  if (size != file_size(fb.fd)) return false;
  off_t pos = 0;
  while (pos < size) {
    pos = std::min(next_data(fa.fd, pos, size), next_data(fb.fd, pos, size));
    if (pos >= size) break;
    // Both files are uniform (data or hole) up to `end`; holes read as zeros.
    const off_t end = std::min({run_end(fa.fd, pos, size), run_end(fb.fd, pos, size), pos + (off_t{1} << 24)});
    if (read_range(fa.fd, pos, end - pos) != read_range(fb.fd, pos, end - pos)) return false;
    pos = end;
  }
  return true;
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
