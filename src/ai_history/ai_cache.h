// The AI cache list: its size estimate and its clearing.
//
// `ai_cache_paths` lists eleven fixed cache folders of AI desktop apps on
// macOS: seven below ~/Library/Caches and, when the per-user temporary cache
// folder exists, four in it. A listed folder need not exist. The estimate
// adds up the sizes of the files below the existing ones; clearing deletes
// exactly those files and nothing else. Both use the one folder walk of
// tree_walk.h, so the estimate equals what a clearing right after it frees
// when every deletion succeeds:
//
// - every folder stays, the listed folders included;
// - a link below a listed folder is neither followed nor deleted (a listed
//   folder that is itself a link is followed);
// - nothing on another mount than the listed folder's own is counted,
//   entered or deleted, a bind mount of the same file system included;
// - the walk works relative to open folders and checks the identity of every
//   folder it opens, so a subfolder replaced by a link (or moved) while the
//   walk runs cannot lead it out of the listed folder's tree; any depth is
//   reached with a bounded number of open descriptors;
// - a file that cannot be deleted stays and is not counted; an unlistable
//   folder counts as empty.
//
// Neither operation fails; missing folders are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/command_table.h"

namespace corvane {

struct CacheClearResult {
  uint64_t bytes_freed = 0;
  uint64_t files_deleted = 0;
  uint32_t dirs_cleared = 0;
  std::vector<std::string> paths_cleared;
};

// The list for this process's home folder; empty without one (the temporary
// folder is then not looked for either).
std::vector<std::string> ai_cache_paths();
// The list for `home`; `find_temp_c` finds the temporary cache folder and is
// called only when there is a home folder.
std::vector<std::string> ai_cache_paths_for(const std::optional<std::string>& home,
                                            const std::function<std::optional<std::string>()>& find_temp_c);

uint64_t estimate_cache_size(const std::vector<std::string>& folders);
uint64_t estimate_ai_cache_size_blocking();

// Test points of the clearing walk.
struct ClearWalkHooks {
  // Runs after a folder was listed and before any of its entries is deleted
  // or entered; gets the folder's path.
  std::function<void(const std::string& folder)> after_listing;
};

CacheClearResult clear_cache_folders(const std::vector<std::string>& folders, const ClearWalkHooks& hooks = {});
CacheClearResult clear_ai_caches_blocking();

nlohmann::ordered_json write_cache_clear_result(const CacheClearResult& r);

// The command answers: the estimate as a plain integer, the clearing as its
// JSON object.
Answer estimate_ai_cache_size_answer();
Answer clear_ai_caches_answer();

}  // namespace corvane
