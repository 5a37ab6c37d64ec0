// application/x-www-form-urlencoded parsing (query strings as name/value
// pairs).
//
// The input is split on "&"; empty pieces are skipped; each piece splits at
// its first "=" (no "=" means an empty value); in name and value "+" becomes
// a space, then percent-escapes are decoded, then ill-formed UTF-8 becomes
// U+FFFD. Pure; the callback form allocates only the two scratch strings.

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::url {

// Decodes one name or value: "+" to space, percent-decoding, UTF-8 repair.
std::string form_urlencoded_decode(std::string_view piece);

// Calls `visit(name, value)` for each pair in order; stops early when the
// callback returns false.
template <typename Visitor>
void for_each_form_pair(std::string_view input, Visitor&& visit);

std::vector<std::pair<std::string, std::string>> parse_form_urlencoded(std::string_view input);

// Implementation detail of for_each_form_pair: decodes into `out`, reusing
// its storage.
void form_urlencoded_decode_into(std::string& out, std::string& scratch, std::string_view piece);

template <typename Visitor>
void for_each_form_pair(std::string_view input, Visitor&& visit) {
  std::string name;
  std::string value;
  std::string scratch;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('&', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view piece = input.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    form_urlencoded_decode_into(name, scratch, piece.substr(0, eq));
    form_urlencoded_decode_into(value, scratch,
                                eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1));
    if (!visit(std::as_const(name), std::as_const(value))) return;
  }
}

}  // namespace corvane::url
