// Host parsing for URLs.
//
// Turns the host text of a URL into its serialised form: "[v6]" for IPv6,
// dotted decimal for IPv4 (in any of the accepted number forms), the ASCII
// domain for special schemes, or the percent-encoded opaque host for other
// schemes. Pure; thread-safe.

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::url {

// `input` is well-formed UTF-8 and still percent-encoded as it appeared in the
// URL. `is_opaque` is true for non-special schemes. Returns the serialised
// host, or nullopt when the host is invalid. The empty input gives the empty
// host only when `is_opaque`; callers reject it earlier for special schemes.
std::optional<std::string> parse_host(std::string_view input, bool is_opaque);

}  // namespace corvane::url
