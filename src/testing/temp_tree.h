// Test helpers: a temporary folder removed with everything in it, file
// writing, and a scoped environment variable.
#pragma once

#include <optional>
#include <string>

namespace corvane::testing {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  // root + "/" + rel
  std::string path(const std::string& rel) const;
  // Creates parent folders as needed; returns the full path.
  std::string write(const std::string& rel, const std::string& content) const;
  std::string mkdir(const std::string& rel) const;

 private:
  std::string root_;
};

// What a file holds, cheap to take for a large sparse file: its length, then
// each data range's offset and bytes (holes, which read as zeros, are left
// out). Two files with the same bytes and the same holes give the same text.
std::string content_fingerprint(const std::string& path);

// Whether two files hold the same bytes (holes read as zeros); reads only
// where either of them has data.
bool same_content(const std::string& a, const std::string& b);

// Removes a tree without following links, at any depth (test clean-up).
void remove_tree(const std::string& path);
void make_dirs(const std::string& path);

// Sets (or, with nullopt, unsets) a variable for the scope; restores it after.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace corvane::testing
