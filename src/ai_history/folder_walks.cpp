#include "ai_history/folder_walks.h"

#include <vector>

namespace corvane {

bool walk_entries(const std::string& root, const std::function<void(const DirEntry&)>& visit) {
  auto listing = list_dir(root);
  if (!listing) return false;
  std::vector<std::string> stack;  // folders still to list
  std::string dir = root;
  while (true) {
    for (const DirEntry& e : *listing) {
      visit(e);
      if (e.is_dir && !e.is_link) stack.push_back(join_path(dir, e.name));
    }
    // The next folder that lists; one that cannot be listed counts as empty.
    do {
      if (stack.empty()) return true;
      dir = std::move(stack.back());
      stack.pop_back();
      listing = list_dir(dir);
    } while (!listing);
  }
}

uint64_t dir_size_bytes(const std::string& dir) {
  uint64_t total = 0;
  walk_entries(dir, [&](const DirEntry& e) {
    if (!e.is_link && !e.is_dir) total += e.size;
  });
  return total;
}

uint64_t count_jsonl_files(const std::string& dir) {
  uint64_t count = 0;
  walk_entries(dir, [&](const DirEntry& e) {
    if (e.is_link || e.is_dir) return;
    if (extension_of(e.name) == std::optional<std::string_view>("jsonl")) ++count;
  });
  return count;
}

std::optional<int64_t> newest_mtime_unix(const std::string& dir) {
  std::optional<int64_t> newest;
  walk_entries(dir, [&](const DirEntry& e) {
    auto t = filetime_to_unix(e.last_write);
    if (t && (!newest || *t > *newest)) newest = t;
  });
  return newest;
}

}  // namespace corvane
