/*
 * Builds the fixed application context: identity, the single main window, build settings, package
 * data, the default icon and the default grant. Version and dev-URL texts go through strict
 * parsers that throw `std::invalid_argument` naming the whole text. The package version is parsed
 * from the identity's version, so the two cannot disagree. The context keeps pointers to the
 * static icon and to the caller's asset table, so that table must outlive the context.
 */
#include "lib/shell/app_context.h"

#include <stdexcept>

namespace corvane {

namespace {

// The padlock: 32 x 32 RGBA, rows top to bottom (drawn by icons/make-icons.mjs).
constexpr IconPixels kDefaultIcon = {
#include "lib/shell/default_icon.inc"
};

// Empty text is not a number, so "1..2" and a trailing dot fail.
bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Leading zeros are rejected ("01"). At most 19 digits keeps the value at or below
// 9999999999999999999, which is under 2^64, so `stoull` cannot overflow.
uint64_t parse_number(const std::string& s, const std::string& whole) {
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0') || s.size() > 19)
    throw std::invalid_argument("invalid version number in \"" + whole + "\"");
  return std::stoull(s);
}

}  // namespace

SemVer parse_semver(const std::string& text) {
  size_t a = text.find('.');
  size_t b = a == std::string::npos ? a : text.find('.', a + 1);
  if (a == std::string::npos || b == std::string::npos) throw std::invalid_argument("invalid version \"" + text + "\"");
  return SemVer{parse_number(text.substr(0, a), text), parse_number(text.substr(a + 1, b - a - 1), text),
                parse_number(text.substr(b + 1), text)};
}

DevServer parse_dev_url(const std::string& text) {
  const std::string scheme = "http://";
  if (text.compare(0, scheme.size(), scheme) != 0) throw std::invalid_argument("invalid dev url \"" + text + "\"");
  std::string rest = text.substr(scheme.size());
  size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
  size_t colon = authority.rfind(':');
  if (colon == std::string::npos || colon == 0) throw std::invalid_argument("invalid dev url \"" + text + "\"");
  std::string port = authority.substr(colon + 1);
  if (!all_digits(port) || port.size() > 5 || std::stoul(port) == 0 || std::stoul(port) > 65535)
    throw std::invalid_argument("invalid dev url port in \"" + text + "\"");
  return DevServer{"http", authority.substr(0, colon), static_cast<uint16_t>(std::stoul(port)), path};
}

// Returns the first window with that label, or null; the pointer is valid only while `ctx.windows`
// is unchanged.
const WindowConfig* find_window(const AppContext& ctx, const std::string& label) {
  for (const WindowConfig& w : ctx.windows)
    if (w.label == label) return &w;
  return nullptr;
}

AppContext build_app_context(const AssetTable& assets) {
  AppContext ctx;
  ctx.identity = Identity{"Corvane 2026", "0.2.0", "com.meridax.corvane"};

  WindowConfig main;
  main.label = "main";
  main.url = "index.html";
  main.title = "Corvane 2026";
  main.width = 1180;
  main.height = 880;
  main.min_width = 960;
  main.min_height = 720;
  main.center = true;
  main.background_color = Rgba{245, 245, 247, 255};
  ctx.windows.push_back(std::move(main));

  ctx.build.dev_url = parse_dev_url("http://localhost:1420/");
  ctx.build.frontend_dist = "../dist";
  ctx.build.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                            "icons/icon.ico"};

  // A malformed identity version would throw here, so the version text must stay in
  // major.minor.patch form.
  ctx.package = PackageInfo{"Corvane 2026", parse_semver(ctx.identity.version), "meridax",
                            "Corvane \u2014 privacy software for Windows, macOS, and Linux", "corvane-app"};
  ctx.default_icon = &kDefaultIcon;
  ctx.grant = default_grant();
  ctx.assets = &assets;
  return ctx;
}

}  // namespace corvane
