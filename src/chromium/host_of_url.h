// The top-sites host of a visited-URL text: leading "https://" then "http://"
// prefixes removed (each as often as it repeats), the text cut at the first
// "/", then leading "www." prefixes removed. Exact, case-sensitive byte
// comparisons; ports, user parts and other schemes stay.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

std::string host_of_url(std::string_view url);

// The same host as a view into `url` (no copy), for callers that count hosts.
std::string_view host_view_of_url(std::string_view url);

}  // namespace corvane
