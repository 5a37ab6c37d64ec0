#include "sensitivity/site_key.h"

#include <algorithm>

namespace corvane {

std::string_view strip_www(std::string_view host) {
  while (host.starts_with("www.")) host.remove_prefix(4);
  return host;
}

std::string_view registrable_domain_of(std::string_view host) {
  constexpr auto npos = std::string_view::npos;
  std::string_view rest = strip_www(host);
  // Only the last three labels matter; empty labels count as labels.
  const size_t last_dot = rest.rfind('.');
  if (last_dot == npos) return rest;  // one label
  // The guard stops a dot at index 0 being found twice: rfind from last_dot - 1 would wrap to npos
  // and return 0 again, so "." would give "" instead of ".".
  const size_t second_dot = last_dot == 0 ? npos : rest.rfind('.', last_dot - 1);
  if (second_dot == npos) return rest;  // two labels
  std::string_view pair = rest.substr(second_dot + 1);
  if (std::find(TWO_LABEL_SUFFIXES.begin(), TWO_LABEL_SUFFIXES.end(), pair) == TWO_LABEL_SUFFIXES.end()) return pair;
  const size_t third_dot = second_dot == 0 ? npos : rest.rfind('.', second_dot - 1);
  return third_dot == npos ? rest : rest.substr(third_dot + 1);
}

std::string registrable_domain(std::string_view host) { return std::string(registrable_domain_of(host)); }

}  // namespace corvane
