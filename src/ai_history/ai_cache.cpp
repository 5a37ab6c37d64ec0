/*
 * Builds a fixed list of AI app cache folders and, over that list, either adds up file sizes or
 * deletes files through walk_tree with removal switched on. The Clearing visitor shares one
 * CacheClearResult with clear_cache_folders, which compares bytes_freed before and after each
 * folder's walk to decide whether that folder counts as cleared. The answer functions run these
 * blocking calls and return their results as JSON text.
 */
#include "ai_history/ai_cache.h"

#include "ai_history/ai_app_bundles.h"
#include "ai_history/folder_walks.h"
#include "ai_history/tree_walk.h"
#include "ai_history/user_temp_cache_dir.h"
#include "lib/json_text.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/utf8.h"

namespace corvane {

namespace {

// Adds up the files the walk deleted.
class Clearing final : public TreeVisitor {
 public:
  explicit Clearing(CacheClearResult& r) : r_(r) {}
  void visit(const TreeEntry& e) override {
    // Entries the walk did not remove, such as links, folders or failed deletions, add nothing, so
    // the counts reflect only what actually left the disk.
    if (!e.removed) return;
    r_.bytes_freed += e.size;
    ++r_.files_deleted;
  }

 private:
  CacheClearResult& r_;
};

}  // namespace

std::vector<std::string> ai_cache_paths_for(const std::optional<std::string>& home,
                                            const std::function<std::optional<std::string>()>& find_temp_c) {
  // Without a home folder the list is empty and find_temp_c is never called.
  if (!home) return {};
  const std::string caches = join_path(*home, "Library/Caches");
  std::vector<std::string> out = {
      join_path(caches, kChatGptBundleId), join_path(caches, "ChatGPTHelper"),   join_path(caches, "Claude"),
      join_path(caches, "Cursor"),         join_path(caches, "Perplexity"),      join_path(caches, kCursorBundleId),
      join_path(caches, kPerplexityBundleId),
  };
  // The four temporary-area paths follow the seven cache paths, giving eleven in this order.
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
    Clearing clearing(r);
    TreeWalkOptions options;
    options.remove_files = true;
    options.after_listing = hooks.after_listing;
    walk_tree(folder, clearing, options);
    // A folder counts as cleared only when bytes were freed, so deleting only empty files raises
    // files_deleted but leaves dirs_cleared and paths_cleared unchanged.
    if (r.bytes_freed > before) {
      ++r.dirs_cleared;
      // lossy_text replaces bytes that are not valid UTF-8, so a path holding 0xFF is reported
      // with U+FFFD in its place.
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

// The estimate is sent as a bare JSON integer, for example "0" when no listed folder exists.
Answer estimate_ai_cache_size_answer() { return dump_json(nlohmann::json(estimate_ai_cache_size_blocking())); }

Answer clear_ai_caches_answer() { return dump_json(write_cache_clear_result(clear_ai_caches_blocking())); }

}  // namespace corvane
