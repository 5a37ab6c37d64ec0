// The names of the snapshot folders and the removal of those a dead run left.
//
// Every scan keeps its store copies in a private folder in the temporary
// folder named "cv_snapshots_<pid>_XXXXXX" (the creating process id, then
// mkdtemp's six characters). A run ended by SIGKILL, or by a signal that came
// before its folder was registered for removal, leaves its folder behind;
// `remove_stale_snapshot_folders` removes those at the start of every
// scanning command.
//
// Only a folder is removed whose name is exactly that pattern, that is a real
// folder (not a link: examined with lstat and opened with O_NOFOLLOW, then
// removed relative to the open temporary folder), owned by this user, of mode
// 0700, whose process id is not this process's and names no running process
// (kill(pid, 0) fails with ESRCH). Only the plain files directly inside are
// removed, then the folder. Nothing else in the temporary folder is touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// "cv_snapshots_<pid>_XXXXXX": the mkdtemp template of a snapshot folder.
std::string snapshot_folder_template(uint32_t pid);

// The process id in a snapshot folder's name, or none when the name is not
// exactly the pattern (decimal id without leading zeros, six characters of
// [A-Za-z0-9] after it).
std::optional<uint32_t> snapshot_folder_pid(std::string_view name);

// Removes the stale snapshot folders in `temp` (the temporary folder when
// not given); returns how many were removed.
size_t remove_stale_snapshot_folders(const std::optional<std::string>& temp = std::nullopt);

}  // namespace corvane
