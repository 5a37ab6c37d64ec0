// The wire form of the page's calls and of their answers.
//
// The page's half of the bridge posts one text per call: the JSON object
// {"token": T, "cmd": NAME, "args": VALUE}. `parse_page_call` reads it and
// checks the launch token; a text that is not such an object, or that
// carries another token or none, is refused (`Refused`), and no command
// runs. Answers travel back as the JSON text {"ok": VALUE} or {"err": TEXT}
// (`ok_envelope`, `err_envelope`), so that the page gets the command's
// rejection text unchanged. `event_script` is the script that hands one
// event to the page's listeners.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/result.h"

namespace corvane {

struct PageCall {
  std::string cmd;
  nlohmann::json args;  // an object; {} when the page sent none
};

struct Refused {
  std::string reason;
};

inline constexpr char kRefusedPrefix[] = "call refused: ";

Result<PageCall, Refused> parse_page_call(std::string_view message, std::string_view launch_token);

// `value_json` must be one JSON value.
std::string ok_envelope(const std::string& value_json);
std::string err_envelope(const std::string& text);

// JavaScript that delivers `payload_json` as event `event` to the page.
std::string event_script(std::string_view event, const std::string& payload_json);

// True for the names of calls into the shell itself ("plugin:...").
bool is_plugin_call(std::string_view cmd);

// Compares two texts in time that depends only on their lengths.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace corvane
