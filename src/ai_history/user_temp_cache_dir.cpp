/*
 * Looks for a subfolder named "C" exactly two levels below a root and returns the first one, in
 * listing order, that is a directory and can be opened as a listing. First-level and second-level
 * entries that cannot be listed are skipped rather than ending the search.
 */
#include "ai_history/user_temp_cache_dir.h"

#include <dirent.h>

#include "platform/fs.h"

namespace corvane {

namespace {

// True when `path` opens as a folder listing; the listing is closed at once.
bool can_list(const std::string& path) {
  DIR* d = ::opendir(path.c_str());
  if (!d) return false;
  ::closedir(d);
  return true;
}

}  // namespace

std::optional<std::string> user_temp_cache_dir_in(const std::string& root) {
  auto level1 = list_dir(root);
  if (!level1) return std::nullopt;
  for (const DirEntry& a : *level1) {
    auto level2 = list_dir(join_path(root, a.name));
    if (!level2) continue;
    for (const DirEntry& b : *level2) {
      std::string c = join_path(join_path(join_path(root, a.name), b.name), "C");
      auto meta = metadata(c);
      // Both checks are needed: a "C" that is a plain file fails the directory test, and a folder
      // without read permission fails `can_list`.
      if (meta && meta->is_dir && can_list(c)) return c;
    }
  }
  return std::nullopt;
}

std::optional<std::string> user_temp_cache_dir() { return user_temp_cache_dir_in(kUserTempFoldersRoot); }

}  // namespace corvane
