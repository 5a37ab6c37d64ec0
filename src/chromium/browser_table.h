// The five Chromium-family browsers and where their default profile lives.
//
// `CHROMIUM_BROWSERS` lists them in scan order (index 0 to 4). The profile
// folder is a base folder from the environment (LOCALAPPDATA, or APPDATA for
// Opera) joined with the row's relative folder; `chromium_profile_dir` gives
// it only when the home folder resolves, LOCALAPPDATA is set (for every row,
// Opera included) and the path's metadata can be read (following links).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

enum class BaseFolder : uint8_t { LocalAppData, AppData };

struct ChromiumBrowser {
  const char* name;          // display name used in records and progress labels
  BaseFolder base;           // environment variable holding the base folder
  const char* profile_dir;   // relative folder below the base, "/" separated
};

inline constexpr std::array<ChromiumBrowser, 5> CHROMIUM_BROWSERS = {{
    {"Chrome", BaseFolder::LocalAppData, "Google/Chrome/User Data/Default"},
    {"Microsoft Edge", BaseFolder::LocalAppData, "Microsoft/Edge/User Data/Default"},
    {"Brave", BaseFolder::LocalAppData, "BraveSoftware/Brave-Browser/User Data/Default"},
    {"Opera", BaseFolder::AppData, "Opera Software/Opera Stable"},
    {"Vivaldi", BaseFolder::LocalAppData, "Vivaldi/User Data/Default"},
}};

// The profile folder of row `index` (0 to 4), or none when not found.
std::optional<std::string> chromium_profile_dir(uint8_t index);

}  // namespace corvane
