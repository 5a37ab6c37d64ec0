/*
 * Parses and checks a message posted by the page, and builds the JSON text sent back to it.
 * parse_page_call refuses anything that is not a JSON object carrying the launch token and a
 * string command. Every refusal text starts with kRefusedPrefix. The envelopes and event_script
 * produce the text that the bridge script's call and deliver expect.
 */
#include "lib/shell/page_message.h"

#include "lib/json_text.h"

namespace corvane {

bool constant_time_equal(std::string_view a, std::string_view b) {
  // Only a length difference ends the comparison early. The contents are OR-ed over every byte, so
  // the time taken does not show where a mismatch lies.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

Result<PageCall, Refused> parse_page_call(std::string_view message, std::string_view launch_token) {
  auto j = nlohmann::json::parse(message, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail(Refused{std::string(kRefusedPrefix) + "malformed message"});
  auto token = j.find("token");
  // An empty launch token refuses every message, so an empty token inside a message can never
  // match.
  if (launch_token.empty() || token == j.end() || !token->is_string() ||
      !constant_time_equal(token->get_ref<const std::string&>(), launch_token))
    return fail(Refused{std::string(kRefusedPrefix) + "not from the app's own page"});
  auto cmd = j.find("cmd");
  if (cmd == j.end() || !cmd->is_string()) return fail(Refused{std::string(kRefusedPrefix) + "no command name"});
  PageCall call;
  call.cmd = cmd->get<std::string>();
  auto args = j.find("args");
  // Missing or null args become an empty object, the same value the bridge script sends when args
  // is undefined.
  call.args = (args == j.end() || args->is_null()) ? nlohmann::json::object() : std::move(*args);
  return call;
}

std::string ok_envelope(const std::string& value_json) { return "{\"ok\":" + value_json + "}"; }

std::string err_envelope(const std::string& text) { return "{\"err\":" + json_quote(text) + "}"; }

std::string event_script(std::string_view event, const std::string& payload_json) {
  return "window.__CORVANE_IPC__&&window.__CORVANE_IPC__.deliver(" + json_quote(std::string(event)) + "," +
         payload_json + ");";
}

// substr stops at the string's end, so a command shorter than seven characters compares unequal
// instead of throwing.
bool is_plugin_call(std::string_view cmd) { return cmd.substr(0, 7) == "plugin:"; }

}  // namespace corvane
