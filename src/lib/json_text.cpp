/*
 * Builds the JSON string quoting and the value descriptions used in argument-error texts, both
 * written through `dump_json`, so text that is not valid UTF-8 never makes them throw.
 */
#include "lib/json_text.h"

#include <cmath>
#include <cstdio>

namespace corvane {

std::string json_quote(const std::string& s) { return dump_json(nlohmann::json(s)); }

std::string describe_unexpected(const nlohmann::json& v) {
  using T = nlohmann::json::value_t;
  switch (v.type()) {
    case T::null:
      return "null";
    case T::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case T::number_integer:
      return "integer `" + std::to_string(v.get<int64_t>()) + "`";
    case T::number_unsigned:
      return "integer `" + std::to_string(v.get<uint64_t>()) + "`";
    case T::number_float: {
      double d = v.get<double>();
      std::string num = dump_json(v);
      // A whole double dumps without a point, e.g. 8.0 dumps as "8". Appending ".0" gives
      // "floating point `8.0`", so it cannot read as an integer. Non-finite values are left as
      // dumped.
      if (std::isfinite(d) && num.find_first_of(".eE") == std::string::npos) num += ".0";
      return "floating point `" + num + "`";
    }
    case T::string:
      return "string " + json_quote(v.get<std::string>());
    case T::array:
      return "sequence";
    case T::object:
      return "map";
    case T::binary:
      return "byte array";
    case T::discarded:
      break;
  }
  return "value";
}

}  // namespace corvane
