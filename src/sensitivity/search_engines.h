// The ten search engines whose results pages give up their search terms.
//
// `find_search_engine` picks the engine of a host (the host itself or any
// subdomain of it); `is_search_results_page` then tells whether host and path
// are one of that engine's results pages. Only Google accepts its subdomains
// there; every other engine needs its exact host. `normalize_search_query`
// drops search terms that are really an address someone typed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct SearchEngine {
  std::string_view engine_host;  // lower case, without "www."
  std::string_view query_param;  // the query parameter that carries the terms
};

inline constexpr std::array<SearchEngine, 10> SEARCH_ENGINES = {{
    {"google.com", "q"},
    {"bing.com", "q"},
    {"duckduckgo.com", "q"},
    {"search.brave.com", "q"},
    {"search.yahoo.com", "p"},
    {"youtube.com", "search_query"},
    {"amazon.com", "k"},
    {"reddit.com", "q"},
    {"twitter.com", "q"},
    {"x.com", "q"},
}};

// The first row whose host equals `host` or is a suffix of it after a ".";
// null when none. Exact bytes.
const SearchEngine* find_search_engine(std::string_view host);

// `engine` when host and path make a results page (the host decides which
// engine's rule applies), else null; null when `engine` is null.
const SearchEngine* is_search_results_page(const SearchEngine* engine, std::string_view host,
                                           std::string_view path);

// The value unchanged, or none when, trimmed and ASCII-lower-cased, it begins
// with "http://", "https://", "ftp://", "//" or "www.". A blank value passes.
std::optional<std::string> normalize_search_query(std::optional<std::string> value);

}  // namespace corvane
