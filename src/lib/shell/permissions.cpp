/*
 * Holds the rules for what the page may ask of the shell besides its own commands. `default_grant`
 * builds the fixed list of "plugin:" commands for the window "main". `plugin_call_allowed` checks
 * the window label against the grant's glob and the command name by exact equality.
 * `opener_url_allowed` lower-cases the scheme, refuses blanks and control characters, and then
 * glob-matches the URL against the opener patterns. `navigation_allowed` keeps frames on the app
 * origin.
 */
#include "lib/shell/permissions.h"

#include <algorithm>

namespace corvane {

PermissionGrant default_grant() {
  PermissionGrant g;
  // A glob without '*' matches only the whole label, so "mainx" and "mai" do not match.
  g.window_pattern = "main";
  g.commands = {
      // Application information.
      "plugin:app|name",
      "plugin:app|version",
      "plugin:app|identifier",
      // Event listeners of the page.
      "plugin:event|listen",
      "plugin:event|unlisten",
      // The window: the drag regions' two requests, and the four extra
      // permissions beyond the default queries.
      "plugin:window|internal_toggle_maximize",
      "plugin:window|start_dragging",
      "plugin:window|hide",
      "plugin:window|show",
      "plugin:window|set_focus",
      "plugin:window|unminimize",
      // The opener.
      "plugin:opener|open_url",
  };
  g.opener_url_patterns = {"mailto:*", "tel:*", "http://*", "https://*"};
  return g;
}

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative matcher with backtracking to the last '*'.
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    // When matching fails later, the text is retried from one character further on after the last
    // '*'. Trace "a*c" against "abcd": 'c' matches at index 2, 'd' fails, and the retries run out
    // of text with p=2, not 3, so the result is false.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool plugin_call_allowed(const PermissionGrant& grant, std::string_view window_label, std::string_view command) {
  if (!glob_match(grant.window_pattern, window_label)) return false;
  // Names are compared exactly: a trailing space or another letter case gives a different name,
  // and that name is refused.
  return std::find(grant.commands.begin(), grant.commands.end(), command) != grant.commands.end();
}

std::string not_allowed_text(std::string_view command) {
  return std::string(command) + " not allowed on this window";
}

bool opener_url_allowed(const PermissionGrant& grant, std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string normalized;
  normalized.reserve(url.size());
  for (size_t i = 0; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    // Blanks (0x20 and below) and DEL are refused anywhere in the URL, not only in the scheme.
    if (c <= 0x20 || c == 0x7f) return false;
    if (i < colon) {
      bool scheme_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
      if (!scheme_char) return false;
      if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    }
    normalized += static_cast<char>(c);
  }
  for (const std::string& pattern : grant.opener_url_patterns)
    if (glob_match(pattern, normalized)) return true;
  return false;
}

bool navigation_allowed(std::string_view uri) {
  std::string prefix = std::string(kAppOrigin) + "/";
  if (uri.substr(0, prefix.size()) == prefix) return true;
  return uri == "about:blank" || uri == "about:srcdoc";
}

}  // namespace corvane
