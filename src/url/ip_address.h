// IP address hosts of URLs.
//
// IPv4: the forms browsers accept in a host — one to four dot-separated
// numbers, each decimal, octal (leading "0") or hex ("0x"), the last number
// filling all remaining bytes — and the dotted-decimal serialisation.
// IPv6: the bracketed text form with "::" compression and an optional
// embedded dotted IPv4 tail, and the canonical serialisation (lower-case hex,
// the first longest run of two or more zero pieces compressed).
// Everything is pure and works on ASCII text; other bytes simply fail.

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::url {

// True when the last label of `domain` (ignoring one trailing empty label) is
// all ASCII digits or a "0x"/"0X" hex number; such a host must parse as IPv4.
bool ends_in_number(std::string_view domain);

// Parses an IPv4 host; nullopt when the text is not a valid IPv4 address.
std::optional<std::uint32_t> parse_ipv4(std::string_view input);

// Appends "a.b.c.d".
void append_ipv4(std::string& out, std::uint32_t address);

using Ipv6Address = std::array<std::uint16_t, 8>;

// Parses the text between the brackets of an IPv6 host.
std::optional<Ipv6Address> parse_ipv6(std::string_view input);

// Appends the canonical text form, without brackets.
void append_ipv6(std::string& out, const Ipv6Address& address);

}  // namespace corvane::url
