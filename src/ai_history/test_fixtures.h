// Helpers for the tests of this folder: file times, links and a manifest of
// a folder tree. Header-only; included by tests alone.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
