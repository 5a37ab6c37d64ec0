/*
 * Tests the page bridge's wire form and its helpers, each in isolation. They check that
 * `parse_page_call` accepts a call only with the exact launch token and a string command name, and
 * that the answer envelopes and the event script quote their text correctly. They also check that
 * plugin names are told apart by a case-sensitive prefix, that launch tokens are fresh
 * 32-character lower-case hex, and that the bridge script carries the token it is given.
 */
#include "lib/shell/page_message.h"

#include <gtest/gtest.h>

#include "lib/shell/bridge_script.h"
#include "lib/shell/launch_token.h"

namespace corvane {
namespace {

// Same shape as a real launch token: 32 lower-case hex characters.
constexpr char kToken[] = "0123456789abcdef0123456789abcdef";

TEST(PageMessage, ReadsACallWithTheLaunchToken) {
  // The token in the message equals `kToken`, so the call is read and `args` comes through as the
  // object that was sent.
  auto call = parse_page_call(R"({"token":"0123456789abcdef0123456789abcdef","cmd":"classify_history","args":{"topN":8}})",
                              kToken);
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(call->cmd, "classify_history");
  EXPECT_EQ(call->args, nlohmann::json({{"topN", 8}}));

  // A call without "args" still gets an object, {}, never null.
  auto no_args = parse_page_call(R"({"token":"0123456789abcdef0123456789abcdef","cmd":"scan_browsers"})", kToken);
  ASSERT_TRUE(no_args.ok());
  EXPECT_EQ(no_args->args, nlohmann::json::object());
}

TEST(PageMessage, RefusesCallsWithoutTheRightToken) {
  // Cases in order: no token, an empty token, one differing in the last character, one with an
  // extra character, non-string tokens, JSON that is not an object, text that is not JSON, and
  // empty text.
  const char* messages[] = {
      R"({"cmd":"tray_hide_window","args":{}})",
      R"({"token":"","cmd":"tray_hide_window"})",
      R"({"token":"0123456789abcdef0123456789abcdee","cmd":"tray_hide_window"})",
      R"({"token":"0123456789abcdef0123456789abcdef0","cmd":"tray_hide_window"})",
      R"({"token":12,"cmd":"tray_hide_window"})",
      R"({"token":null,"cmd":"tray_hide_window"})",
      R"("tray_hide_window")",
      R"([1,2])",
      "not json",
      "",
  };
  for (const char* m : messages) {
    auto call = parse_page_call(m, kToken);
    ASSERT_FALSE(call.ok()) << m;
    // `rfind(prefix, 0) == 0` holds only when the reason starts with `kRefusedPrefix`, so every
    // refusal is marked the same way.
    EXPECT_EQ(call.error().reason.rfind(kRefusedPrefix, 0), 0u) << m;
  }
  // An empty launch token never matches, not even an empty token.
  EXPECT_FALSE(parse_page_call(R"({"token":"","cmd":"x"})", "").ok());
}

TEST(PageMessage, RefusesACallWithoutACommandName) {
  // The token matches in both lines; one call has no "cmd" and the other has a number there, and
  // both are refused.
  EXPECT_FALSE(parse_page_call(R"({"token":"0123456789abcdef0123456789abcdef"})", kToken).ok());
  EXPECT_FALSE(parse_page_call(R"({"token":"0123456789abcdef0123456789abcdef","cmd":5})", kToken).ok());
}

TEST(PageMessage, Envelopes) {
  // The value text is placed as is inside {"ok": ...}; the string must already be one JSON value.
  EXPECT_EQ(ok_envelope("null"), R"({"ok":null})");
  EXPECT_EQ(ok_envelope(R"({"a":[1,2]})"), R"({"ok":{"a":[1,2]}})");
  EXPECT_EQ(err_envelope("Command x not found"), R"({"err":"Command x not found"})");
  // Quotes, backslashes and newlines in the text come out escaped, so the page reads back the same
  // text.
  EXPECT_EQ(err_envelope("quote \" and \\ and\nnewline"), R"({"err":"quote \" and \\ and\nnewline"})");
  // Text that is not valid UTF-8 still gives valid JSON.
  EXPECT_TRUE(nlohmann::json::accept(err_envelope("bad \xff byte")));
}

TEST(PageMessage, EventScriptQuotesTheEventName) {
  EXPECT_EQ(event_script("scan-progress", R"({"stage":"browsers"})"),
            R"(window.__CORVANE_IPC__&&window.__CORVANE_IPC__.deliver("scan-progress",{"stage":"browsers"});)");
  // A name containing a quote stays inside one JSON string literal in the script, so it cannot end
  // the string early.
  EXPECT_NE(event_script("a\");alert(1);//", "1").find(R"("a\");alert(1);//")"), std::string::npos);
}

TEST(PageMessage, PluginCallNames) {
  EXPECT_TRUE(is_plugin_call("plugin:event|listen"));
  EXPECT_FALSE(is_plugin_call("scan_browsers"));
  // The prefix is compared with letter case, so "Plugin:" is not a plugin call.
  EXPECT_FALSE(is_plugin_call("Plugin:event|listen"));
}

TEST(LaunchToken, IsFreshHexEachTime) {
  std::string a = make_launch_token(), b = make_launch_token();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

TEST(BridgeScript, CarriesTheTokenOnce) {
  std::string s = bridge_script(kToken);
  EXPECT_NE(s.find(std::string("\"") + kToken + "\""), std::string::npos);
  EXPECT_EQ(s.find("__TOKEN__"), std::string::npos);
  EXPECT_NE(s.find("messageHandlers.corvane"), std::string::npos);
}

}  // namespace
}  // namespace corvane
