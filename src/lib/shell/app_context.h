// The application context: everything compiled into the program that is not
// code.
//
// `build_app_context` assembles, from constants alone, the identity, the one
// window "main", the build and bundle settings, the package information, the
// default window icon (32 x 32 RGBA), the permission grant of the page and
// the asset provider it is given. It reads no file. Start-up builds it once
// on its own thread and hands it to the shell; afterwards it is read-only.
// Its only checks (the development-server address, the version text) cannot
// fail with the compiled-in values; if one did, the builder throws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/shell/asset_table.h"
#include "lib/shell/permissions.h"

namespace corvane {

struct SemVer {
  uint64_t major = 0, minor = 0, patch = 0;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

struct Rgba {
  uint8_t r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct WindowConfig {
  std::string label;
  std::string url;  // a path inside the embedded front end
  std::string title;
  int width = 0, height = 0;
  int min_width = 0, min_height = 0;
  bool center = false;
  Rgba background_color{0, 0, 0, 0};
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true, visible = true, focus = true;
  bool fullscreen = false, maximized = false, always_on_top = false, skip_taskbar = false;
};

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
};

struct DevServer {
  std::string scheme, host;
  uint16_t port = 0;
  std::string path;
};

struct BuildSettings {
  DevServer dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string crate_name;
};

inline constexpr int kDefaultIconSize = 32;
using IconPixels = std::array<uint8_t, kDefaultIconSize * kDefaultIconSize * 4>;

struct AppContext {
  Identity identity;
  std::vector<WindowConfig> windows;
  BuildSettings build;
  PackageInfo package;
  const IconPixels* default_icon = nullptr;  // rows top to bottom, RGBA
  PermissionGrant grant;
  const AssetTable* assets = nullptr;
};

// The one window of the configuration.
const WindowConfig* find_window(const AppContext& ctx, const std::string& label);

AppContext build_app_context(const AssetTable& assets);

// Parses "MAJOR.MINOR.PATCH" (digits only, no leading zeros); throws on anything else.
SemVer parse_semver(const std::string& text);

// Parses "http://host:port/path"; throws on anything else.
DevServer parse_dev_url(const std::string& text);

}  // namespace corvane
