/*
 * Turns URL host text into its serialised form. Bracketed text goes to IPv6 parsing. Opaque hosts
 * are checked for forbidden bytes and then percent-encoded. Domains are percent-decoded, repaired
 * to well-formed UTF-8 when needed, and converted by domain_to_ascii, then become dotted IPv4 when
 * they end in a number.
 */
#include "url/host.h"

#include "url/idna.h"
#include "url/ip_address.h"
#include "url/percent_encoding.h"
#include "url/utf8.h"

namespace corvane::url {

namespace {

std::optional<std::string> parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_byte(static_cast<unsigned char>(c))) return std::nullopt;
  }
  std::string out;
  out.reserve(input.size());
  append_percent_encoded(out, input, EncodeSet::kC0Control);
  return out;
}

}  // namespace

std::optional<std::string> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    // The size check rejects a lone "[", whose front and back are the same byte.
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    const auto v6 = parse_ipv6(input.substr(1, input.size() - 2));
    if (!v6) return std::nullopt;
    std::string out = "[";
    append_ipv6(out, *v6);
    out.push_back(']');
    return out;
  }
  if (is_opaque) return parse_opaque_host(input);
  if (input.empty()) return std::nullopt;

  std::optional<std::string> ascii;
  // Without '%' the decoding and the copy it makes are skipped.
  if (input.find('%') == std::string_view::npos) {
    ascii = domain_to_ascii(input);
  } else {
    const std::string decoded = percent_decode(input);
    if (is_valid_utf8(decoded)) {
      ascii = domain_to_ascii(decoded);
    } else {
      std::string repaired;
      append_utf8_repaired(repaired, decoded);
      ascii = domain_to_ascii(repaired);
    }
  }
  if (!ascii) return std::nullopt;
  // A domain ending in a number must parse as IPv4 or the host fails, so "foo.1" is rejected while
  // "1.foo" stays a domain.
  if (ends_in_number(*ascii)) {
    const auto v4 = parse_ipv4(*ascii);
    if (!v4) return std::nullopt;
    std::string out;
    append_ipv4(out, *v4);
    return out;
  }
  return ascii;
}

}  // namespace corvane::url
