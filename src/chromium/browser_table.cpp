#include "chromium/browser_table.h"

#include "platform/env.h"
#include "platform/fs.h"

namespace corvane {

std::optional<std::string> chromium_profile_dir(uint8_t index) {
  if (index >= CHROMIUM_BROWSERS.size()) return std::nullopt;
  if (!home_dir()) return std::nullopt;  // only a precondition
  std::optional<std::string> local = env_var("LOCALAPPDATA");
  if (!local) return std::nullopt;
  const ChromiumBrowser& row = CHROMIUM_BROWSERS[index];
  std::string base = row.base == BaseFolder::LocalAppData ? *local : env_var("APPDATA").value_or("");
  // With an empty base the relative folder resolves against the working folder.
  std::string path = join_path(base, row.profile_dir);
  if (!metadata(path).ok()) return std::nullopt;
  return path;
}

}  // namespace corvane
