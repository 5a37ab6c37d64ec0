// Read-only folder tallies, each in one walk of the tree.
//
// `tally_folder` walks a folder once (tree_walk.h: by open folder handles,
// any depth, links never followed, never into another mount, unlistable
// folders as empty) and gathers at once what the AI tool traces and the
// cache estimate need. Sizes, kinds and times come from each entry's own
// metadata; no file is opened.
//
// - `bytes` (`dir_size_bytes`): the sizes of every file below the folder;
//   folders, links and other mounts add nothing.
// - `jsonl_files` (`count_jsonl_files`): files below the folder whose
//   extension (text after the last ".") is exactly "jsonl".
// - `newest_unix` (`newest_mtime_unix`): the newest last-write time, in whole
//   Unix seconds, of any entry below the folder (links, folders and mount
//   points included); none when the folder cannot be listed or nothing below
//   it has a time after 1970. The folder's own time does not count.
// - `part_*`: given the name of one of the root's entries, whether it is a
//   folder walked as part of the tree and the "jsonl" files below it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ai_history/tree_walk.h"

namespace corvane {

struct FolderTally {
  uint64_t bytes = 0;
  uint64_t jsonl_files = 0;
  std::optional<int64_t> newest_unix;
  bool part_is_folder = false;  // the root holds a folder `part` on its own mount
  uint64_t part_jsonl_files = 0;
};

// The tally of `dir`, with `part` naming one of its entries (or none);
// all empty when `dir` cannot be opened as a folder.
FolderTally tally_folder(const std::string& dir, std::string_view part = {});

uint64_t dir_size_bytes(const std::string& dir);
uint64_t count_jsonl_files(const std::string& dir);
std::optional<int64_t> newest_mtime_unix(const std::string& dir);

// True for a file name whose extension is exactly "jsonl".
bool is_jsonl_name(std::string_view name);

}  // namespace corvane
