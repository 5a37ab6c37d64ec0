#include "sensitivity/site_key.h"

#include <algorithm>

namespace corvane {

std::string_view strip_www(std::string_view host) {
  while (host.starts_with("www.")) host.remove_prefix(4);
  return host;
}

std::string registrable_domain(std::string_view host) {
  std::string_view rest = strip_www(host);
  // Cut points: the last three labels are what the rule can keep.
  size_t last_dot = rest.rfind('.');
  if (last_dot == std::string_view::npos) return std::string(rest);  // one label
  size_t second_dot = last_dot == 0 ? std::string_view::npos : rest.rfind('.', last_dot - 1);
  std::string_view pair = second_dot == std::string_view::npos ? rest : rest.substr(second_dot + 1);
  if (second_dot == std::string_view::npos) return std::string(pair);  // exactly two labels
  bool two_label_suffix = std::find(TWO_LABEL_SUFFIXES.begin(), TWO_LABEL_SUFFIXES.end(), pair) != TWO_LABEL_SUFFIXES.end();
  if (!two_label_suffix) return std::string(pair);
  size_t third_dot = second_dot == 0 ? std::string_view::npos : rest.rfind('.', second_dot - 1);
  return std::string(third_dot == std::string_view::npos ? rest : rest.substr(third_dot + 1));
}

}  // namespace corvane
