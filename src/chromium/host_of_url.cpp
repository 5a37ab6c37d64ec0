#include "chromium/host_of_url.h"

namespace corvane {

namespace {

void strip_all(std::string_view& s, std::string_view prefix) {
  while (s.substr(0, prefix.size()) == prefix) s.remove_prefix(prefix.size());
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
