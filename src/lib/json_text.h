// Small JSON helpers shared by the command layer and the record readers.
//
// `dump_json` writes compact JSON and never throws: text that is not valid
// UTF-8 has its bad bytes replaced by U+FFFD. `describe_unexpected` names a
// JSON value the way type-mismatch messages do ("string \"x\"",
// "integer `-1`", "floating point `1.5`", "boolean `true`", "null",
// "sequence", "map").
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace corvane {

template <class J>
std::string dump_json(const J& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A text written as a JSON string literal, quotes included.
std::string json_quote(const std::string& s);

std::string describe_unexpected(const nlohmann::json& v);

}  // namespace corvane
