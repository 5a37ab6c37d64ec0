// Domain to ASCII for URL hosts.
//
// Maps and validates a domain with Unicode IDNA compatibility processing
// (UTS #46) the way browsers do for URL hosts: non-transitional, Bidi and
// joiner checks on, STD3 ASCII rules and DNS length checks off, hyphen
// placement not checked. Labels outside ASCII are Punycode-encoded ("xn--").
// The result must also be free of forbidden domain code points. ICU does the
// Unicode work; all-ASCII domains without "xn--" labels take a fast path
// (ASCII lower-casing), which gives the same result.

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::url {

// `domain` is well-formed UTF-8 (already percent-decoded). Returns the ASCII
// domain, or nullopt when the domain is invalid, maps to the empty string or
// contains a forbidden domain code point. Thread-safe.
std::optional<std::string> domain_to_ascii(std::string_view domain);

// True when some label of `domain` starts with "xn--" (any case).
bool has_ace_label(std::string_view domain);

// Forbidden in any host: NUL, TAB, LF, CR, space # / : < > ? @ [ \ ] ^ |
bool is_forbidden_host_byte(unsigned char b);

// Forbidden in a domain: the forbidden host bytes, every C0 control, % and DEL.
bool is_forbidden_domain_byte(unsigned char b);

}  // namespace corvane::url
