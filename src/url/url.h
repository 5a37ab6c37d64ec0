// Absolute URL parsing and serialisation, as browsers do it.
//
// parse() reads one absolute URL (no base URL) by the browser URL parsing
// rules: ill-formed UTF-8 is first repaired with U+FFFD (a browser only ever
// sees Unicode text), leading and trailing C0 controls and spaces are trimmed,
// tabs and newlines are removed. Special schemes (http, https, ws, wss, ftp,
// file) get a host parsed as a domain (IDNA), IPv4 or IPv6; other schemes get
// an opaque host or no host, and a path that is either a list of segments or
// opaque ("mailto:x"). Dot segments are resolved, file: drive letters kept.
// Every component is stored in its serialised, percent-encoded form, so the
// accessors below only concatenate. Relative references and malformed URLs
// (missing or invalid host, bad port, ...) fail with nullopt / false.
// Plain web addresses ("https://host/path?query") take a shorter route with
// the same results. Pure and thread-safe; no regex, no streams.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::url {

struct Url {
  std::string scheme;                   // lower case, without ":"
  std::string username;                 // percent-encoded
  std::string password;                 // percent-encoded
  std::optional<std::string> host;      // serialised host; nullopt when there is none
  std::optional<std::uint16_t> port;    // nullopt when absent or the scheme's default
  std::string path;                     // serialised path ("pathname"), percent-encoded
  std::optional<std::string> query;     // without "?", percent-encoded
  std::optional<std::string> fragment;  // without "#", percent-encoded
  bool opaque_path = false;             // path is one opaque string ("mailto:a@b")

  bool operator==(const Url&) const = default;
};

// Parses an absolute URL; nullopt on failure.
std::optional<Url> parse(std::string_view input);

// Same, reusing the storage of `out` (for loops over many URLs). Returns
// false on failure; `out` then holds no meaningful value.
bool parse_into(std::string_view input, Url& out);

// http, https, ws, wss, ftp and file.
bool is_special_scheme(std::string_view scheme);

// The whole URL: scheme ":" ["//" [userinfo "@"] host [":" port]] path
// ["?" query] ["#" fragment]. A host-less URL whose path starts with an
// empty segment gets "/." before the path so that it parses back the same.
std::string href(const Url& url);
void append_href(std::string& out, const Url& url);

std::string protocol(const Url& url);   // scheme ":"
std::string hostname(const Url& url);   // host, or "" without one
std::string host_port(const Url& url);  // host [":" port]
std::string pathname(const Url& url);   // path
std::string search(const Url& url);     // "?" query, or "" when the query is empty or absent
std::string hash(const Url& url);       // "#" fragment, or "" when empty or absent

}  // namespace corvane::url
