// The per-user temporary cache folder of macOS.
//
// macOS keeps each user's temporary area at /private/var/folders/XX/YYYY/,
// with the caches in its "C" subfolder. `user_temp_cache_dir` returns the
// first folder named "C" two levels below /private/var/folders that is a
// directory (links followed) and can be listed, in listing order; none when
// there is no such folder. Unlistable entries on the way are passed over.
// The lookup is not bounded by any time budget.
#pragma once

#include <optional>
#include <string>

namespace corvane {

inline constexpr char kUserTempFoldersRoot[] = "/private/var/folders";

std::optional<std::string> user_temp_cache_dir();

// The same lookup below `root` instead of /private/var/folders.
std::optional<std::string> user_temp_cache_dir_in(const std::string& root);

}  // namespace corvane
