// Helpers for the tests of this folder: file times, links and a manifest of
// a folder tree. Header-only; included by tests alone.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::ai_test {

// Sets the last-write time of `path` itself (a link is not followed).
inline void set_mtime(const std::string& path, int64_t unix_secs) {
  struct timespec ts[2];
  ts[0].tv_sec = ts[1].tv_sec = unix_secs;
  ts[0].tv_nsec = ts[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("utimensat failed: " + path);
}

inline void make_link(const std::string& target, const std::string& at) {
  if (::symlink(target.c_str(), at.c_str()) != 0) throw std::runtime_error("symlink failed: " + at);
}

// Every path below `root` (root included), links not followed.
inline std::vector<std::string> tree_paths(const std::string& root) {
  std::vector<std::string> out{root}, stack{root};
  while (!stack.empty()) {
    std::string dir = stack.back();
    stack.pop_back();
    DIR* d = ::opendir(dir.c_str());
    if (!d) continue;
    while (struct dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string p = dir + "/" + name;
      out.push_back(p);
      struct stat st;
      if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) stack.push_back(p);
    }
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Sets the time of every entry below `root`, and of root, to `unix_secs`.
inline void stamp_tree(const std::string& root, int64_t unix_secs) {
  for (const auto& p : tree_paths(root)) set_mtime(p, unix_secs);
}

// Builds below the folder `dir` (made with its parents) a chain of `depth`
// folders named "d", one inside the other. Each chain folder holds a file
// `file_name` of `file_bytes`, and `siblings` folders "s", "s1", "s2" ...
// each holding a file "g" of `sibling_bytes`. Made through open folders, so any depth works, beyond
// the path length limit too. Returns the total bytes of files made.
inline uint64_t make_deep_tree(const std::string& dir, int depth, size_t file_bytes, int siblings = 0,
                               size_t sibling_bytes = 0, const char* file_name = "f") {
  std::string cur;
  for (size_t i = 0; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    cur = dir.substr(0, i);
    if (!cur.empty()) ::mkdir(cur.c_str(), 0755);
  }
  auto write_at = [](int fd, const char* name, size_t bytes) {
    int f = ::openat(fd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f < 0) throw std::runtime_error("cannot write a deep file");
    const std::string content(bytes, 'x');
    if (!content.empty() && ::write(f, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
      throw std::runtime_error("short write");
    ::close(f);
  };
  uint64_t total = 0;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < depth && fd >= 0; ++level) {
    if (::mkdirat(fd, "d", 0755) != 0) throw std::runtime_error("mkdirat failed");
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = next;
    write_at(fd, file_name, file_bytes);
    total += file_bytes;
    for (int k = 0; k < siblings; ++k) {
      const std::string name = k == 0 ? "s" : "s" + std::to_string(k);
      if (::mkdirat(fd, name.c_str(), 0755) != 0) throw std::runtime_error("mkdirat failed");
      const int s = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      write_at(s, "g", sibling_bytes);
      total += sibling_bytes;
      ::close(s);
    }
  }
  if (fd < 0) throw std::runtime_error("cannot open a deep folder");
  ::close(fd);
  return total;
}

// The standard output of a shell command line.
inline std::string shell_output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// How many entries of a `find -type` kind ("f", "d", "l") lie below `dir`,
// counted by find, which walks any depth.
inline uint64_t count_below(const std::string& dir, const char* type) {
  std::string q = "'";
  for (char c : dir) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  q += "'";
  return std::stoull("0" + shell_output("find " + q + " -mindepth 1 -type " + type + " | wc -l"));
}

inline uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// One line per entry below `root`: relative path, kind, size, mode, time and
// a hash of the content (or the link's target). Entries for which `skip`
// holds are left out.
inline std::string tree_manifest(const std::string& root,
                                 const std::function<bool(const std::string&)>& skip = nullptr) {
  std::string out;
  for (const auto& p : tree_paths(root)) {
    if (skip && skip(p)) continue;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) continue;
    std::string body;
    if (S_ISLNK(st.st_mode)) {
      char buf[4096];
      ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
      body = "link:" + std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISREG(st.st_mode)) {
      std::string content;
      if (FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
        std::fclose(f);
      }
      body = "file:" + std::to_string(fnv1a(content));
    } else if (S_ISDIR(st.st_mode)) {
      body = "dir";
    }
    // A folder's own time changes whenever an entry inside it goes, so only
    // files and links carry their time; folders are compared by what they hold.
    const long mtime = S_ISDIR(st.st_mode) ? 0 : static_cast<long>(st.st_mtim.tv_sec);
    out += p.substr(root.size()) + " " + body + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mode) + " " + std::to_string(mtime) + "\n";
  }
  return out;
}

}  // namespace corvane::ai_test
