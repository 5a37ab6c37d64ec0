// Read-only folder walks over directory listings.
//
// Every walk lists folders with `list_dir` and takes each entry's kind, size
// and last-write time from the listing; no file is opened. A link is never
// followed, so a link cycle cannot trap a walk. A folder that cannot be
// listed counts as empty; the walks use an explicit stack, not recursion.
//
// - `dir_size_bytes`: sum of the listed sizes of every non-folder entry below
//   the folder, links skipped.
// - `count_jsonl_files`: number of non-folder entries below the folder whose
//   extension (text after the last ".") is exactly "jsonl", links skipped.
// - `newest_mtime_unix`: the newest last-write time, in whole Unix seconds,
//   of any entry below the folder (links and folders included); none when
//   the folder cannot be listed or nothing below it has a time after 1970.
//   The folder's own time does not count.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/fs.h"

namespace corvane {

// Calls `visit` for every entry below `root`, descending into folders that
// are not links. Returns false when `root` itself cannot be listed.
bool walk_entries(const std::string& root, const std::function<void(const DirEntry&)>& visit);

uint64_t dir_size_bytes(const std::string& dir);
uint64_t count_jsonl_files(const std::string& dir);
std::optional<int64_t> newest_mtime_unix(const std::string& dir);

}  // namespace corvane
