// What the page may ask of the shell besides the program's own commands.
//
// A page call whose name starts with "plugin:" is a call into the shell
// itself ("plugin:window|hide", "plugin:event|listen", ...). The grant
// allows a fixed set of them for windows whose label matches its pattern;
// every other "plugin:" call is refused with `not_allowed_text`. The
// opener's scope lets `open_url` open only "mailto:*", "tel:*", "http://*"
// and "https://*" addresses. `navigation_allowed` is the web view's rule for
// where its frames may go: only the app's own origin app://localhost/ (and
// the empty documents about:blank and about:srcdoc, which load nothing).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct PermissionGrant {
  std::string window_pattern;         // a label, or "*" for any window
  std::vector<std::string> commands;  // full names, "plugin:NAME|COMMAND"
  std::vector<std::string> opener_url_patterns;
};

// The program's grant for the window "main".
PermissionGrant default_grant();

// True when `command` is granted for the window labelled `window_label`.
bool plugin_call_allowed(const PermissionGrant& grant, std::string_view window_label, std::string_view command);

std::string not_allowed_text(std::string_view command);

// Glob match where '*' stands for any run of characters (none included).
bool glob_match(std::string_view pattern, std::string_view text);

// True when `url` matches one of the grant's opener patterns. The scheme is
// compared without regard to case; text with control characters or blanks
// is never allowed.
bool opener_url_allowed(const PermissionGrant& grant, std::string_view url);

// The origin the page is served from.
inline constexpr std::string_view kAppOrigin = "app://localhost";

bool navigation_allowed(std::string_view uri);

}  // namespace corvane
