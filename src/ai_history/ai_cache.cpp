#include "ai_history/ai_cache.h"

#include <memory>

#include "ai_history/ai_app_bundles.h"
#include "ai_history/dir_handle.h"
#include "ai_history/folder_walks.h"
#include "ai_history/name_text.h"
#include "ai_history/user_temp_cache_dir.h"
#include "lib/json_text.h"
#include "platform/env.h"
#include "platform/fs.h"

namespace corvane {

namespace {

// A folder waiting on the clearing stack: its name inside its parent's open
// handle, or (for a listed folder) no parent.
struct PendingFolder {
  std::shared_ptr<const DirHandle> parent;
  std::string name;
  std::string path;
};

// Deletes every file below `root`, depth first, adding to `r`.
void clear_tree(const std::string& root, CacheClearResult& r, const ClearWalkHooks& hooks) {
  std::vector<PendingFolder> stack{{nullptr, {}, root}};
  while (!stack.empty()) {
    PendingFolder f = std::move(stack.back());
    stack.pop_back();
    auto opened = f.parent ? f.parent->open_child(f.name) : DirHandle::open(f.path);
    if (!opened) continue;  // gone, swapped for a link or not a folder any more
    auto dir = std::make_shared<const DirHandle>(std::move(*opened));
    auto listing = dir->list();
    if (!listing) continue;
    if (hooks.after_listing) hooks.after_listing(f.path);
    for (const DirEntry& e : *listing) {
      if (e.is_link) continue;
      if (e.is_dir) {
        stack.push_back({dir, e.name, join_path(f.path, e.name)});
        continue;
      }
      if (dir->remove_file(e.name)) {
        r.bytes_freed += e.size;
        ++r.files_deleted;
      }
    }
  }
}

}  // namespace

std::vector<std::string> ai_cache_paths_for(const std::optional<std::string>& home,
                                            const std::function<std::optional<std::string>()>& find_temp_c) {
  if (!home) return {};
  const std::string caches = join_path(*home, "Library/Caches");
  std::vector<std::string> out = {
      join_path(caches, kChatGptBundleId), join_path(caches, "ChatGPTHelper"),   join_path(caches, "Claude"),
      join_path(caches, "Cursor"),         join_path(caches, "Perplexity"),      join_path(caches, kCursorBundleId),
      join_path(caches, kPerplexityBundleId),
  };
  if (auto temp_c = find_temp_c()) {
    for (const char* id : {kChatGptBundleId, kClaudeBundleId, kCursorBundleId, kPerplexityBundleId})
      out.push_back(join_path(*temp_c, id));
  }
  return out;
}

std::vector<std::string> ai_cache_paths() {
  return ai_cache_paths_for(home_dir(), [] { return user_temp_cache_dir(); });
}

uint64_t estimate_cache_size(const std::vector<std::string>& folders) {
  uint64_t total = 0;
  for (const std::string& folder : folders)
    if (metadata(folder)) total += dir_size_bytes(folder);
  return total;
}

uint64_t estimate_ai_cache_size_blocking() { return estimate_cache_size(ai_cache_paths()); }

CacheClearResult clear_cache_folders(const std::vector<std::string>& folders, const ClearWalkHooks& hooks) {
  CacheClearResult r;
  for (const std::string& folder : folders) {
    if (!metadata(folder)) continue;
    const uint64_t before = r.bytes_freed;
    clear_tree(folder, r, hooks);
    if (r.bytes_freed > before) {
      ++r.dirs_cleared;
      r.paths_cleared.push_back(lossy_text(folder));
    }
  }
  return r;
}

CacheClearResult clear_ai_caches_blocking() { return clear_cache_folders(ai_cache_paths()); }

nlohmann::ordered_json write_cache_clear_result(const CacheClearResult& r) {
  nlohmann::ordered_json j;
  j["bytes_freed"] = r.bytes_freed;
  j["files_deleted"] = r.files_deleted;
  j["dirs_cleared"] = r.dirs_cleared;
  j["paths_cleared"] = r.paths_cleared;
  return j;
}

Answer estimate_ai_cache_size_answer() { return dump_json(nlohmann::json(estimate_ai_cache_size_blocking())); }

Answer clear_ai_caches_answer() { return dump_json(write_cache_clear_result(clear_ai_caches_blocking())); }

}  // namespace corvane
