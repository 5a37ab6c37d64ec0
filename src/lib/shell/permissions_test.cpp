/*
 * Tests the default permission grant, the opener's URL rule, the glob matcher and the navigation
 * rule against tables of allowed and refused inputs. Each table is checked entry by entry, with
 * the input printed when an entry fails.
 */
#include "lib/shell/permissions.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Permissions, TheWindowMayBeShownHiddenFocusedAndDraggedOnly) {
  // Every command listed in `default_grant` is checked here as allowed, except
  // "plugin:app|identifier".
  PermissionGrant g = default_grant();
  for (const char* cmd :
       {"plugin:window|hide", "plugin:window|show", "plugin:window|set_focus", "plugin:window|unminimize",
        "plugin:window|start_dragging", "plugin:window|internal_toggle_maximize", "plugin:event|listen",
        "plugin:event|unlisten", "plugin:opener|open_url", "plugin:app|version", "plugin:app|name"})
    EXPECT_TRUE(plugin_call_allowed(g, "main", cmd)) << cmd;
  // Refused cases: window requests outside the grant, other plugins, a trailing space, a capital
  // "Window" and the bare prefix. These show that matching is exact and case-sensitive.
  for (const char* cmd : {"plugin:window|close", "plugin:window|minimize", "plugin:window|maximize",
                          "plugin:window|set_size", "plugin:window|destroy", "plugin:window|toggle_maximize",
                          "plugin:shell|execute", "plugin:opener|open_path", "plugin:event|listen ",
                          "plugin:Window|hide", "plugin:fs|read_file", "plugin:"})
    EXPECT_FALSE(plugin_call_allowed(g, "main", cmd)) << cmd;
}

TEST(Permissions, GrantAppliesToTheMainWindowOnly) {
  PermissionGrant g = default_grant();
  // The grant's window pattern is "main" without '*', so a label that adds characters ("mainx")
  // also fails.
  EXPECT_FALSE(plugin_call_allowed(g, "other", "plugin:window|hide"));
  EXPECT_FALSE(plugin_call_allowed(g, "mainx", "plugin:window|hide"));
}

TEST(Permissions, OpenerOpensOnlyWebMailAndPhoneAddresses) {
  // The scheme is compared case-insensitively; everything else must match a pattern exactly,
  // blanks and newlines included.
  PermissionGrant g = default_grant();
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.com/a?b=c", true},
      {"http://example.com", true},
      {"HTTPS://example.com", true},
      {"mailto:someone@example.com", true},
      {"tel:+15551234", true},
      {"http://", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"app://localhost/index.html", false},
      {"ftp://example.com", false},
      {"https:example.com", false},
      {"http:/example.com", false},
      {"smb://host/share", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n", false},
      {" https://example.com", false},
      {"", false},
      {":https://x", false},
      {"1http://x", false},
  };
  // Each URL is printed when its result differs from the one expected.
  for (const Case& c : cases) EXPECT_EQ(opener_url_allowed(g, c.url), c.allowed) << c.url;
}

TEST(Permissions, GlobMatch) {
  // '*' stands for any run of characters, the empty run included.
  EXPECT_TRUE(glob_match("*", ""));
  EXPECT_TRUE(glob_match("a*c", "abbbc"));
  // This needs backtracking: the first 'b' after 'X' is followed by 'Y', not 'c', so the match
  // retries from the later 'b'.
  EXPECT_TRUE(glob_match("a*b*c", "aXbYbZc"));
  // The pattern must consume the whole text, so the trailing 'd' makes this fail.
  EXPECT_FALSE(glob_match("a*c", "abcd"));
  EXPECT_FALSE(glob_match("main", "mai"));
  EXPECT_TRUE(glob_match("http://*", "http://"));
}

TEST(Permissions, NavigationStaysOnTheAppOrigin) {
  struct Case {
    const char* uri;
    bool allowed;
  } cases[] = {
      {"app://localhost/index.html", true},
      {"app://localhost/assets/x.js", true},
      {"app://localhost/", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"app://localhost", false},
      {"app://localhost.evil/index.html", false},
      {"app://localhost@evil/index.html", false},
      {"app://other/index.html", false},
      {"https://example.com/", false},
      {"http://127.0.0.1:8080/", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<p>x</p>", false},
      {"javascript:alert(1)", false},
      {"about:config", false},
      {"", false},
  };
  // Each URI is printed when its result differs from the one expected.
  for (const Case& c : cases) EXPECT_EQ(navigation_allowed(c.uri), c.allowed) << c.uri;
}

}  // namespace
}  // namespace corvane
