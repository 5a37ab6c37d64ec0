#include "chromium/host_of_url.h"

#include <cstring>

namespace corvane {

namespace {

// Removes every leading copy of the literal `prefix`. The length is a
// constant, so the comparison compiles to a few word loads instead of a
// library call: this runs once per history row.
template <size_t N>
void strip_all(std::string_view& s, const char (&prefix)[N]) {
  constexpr size_t n = N - 1;
  while (s.size() >= n && std::memcmp(s.data(), prefix, n) == 0) s.remove_prefix(n);
}

}  // namespace

std::string_view host_view_of_url(std::string_view url) {
  std::string_view s = url;
  strip_all(s, "https://");
  strip_all(s, "http://");
  s = s.substr(0, s.find('/'));
  strip_all(s, "www.");
  return s;
}

std::string host_of_url(std::string_view url) { return std::string(host_view_of_url(url)); }

}  // namespace corvane
