#include "sensitivity/search_engines.h"

#include "sensitivity/unicode_text.h"

namespace corvane {

namespace {

enum Engine : size_t { kGoogle, kBing, kDuckDuckGo, kBrave, kYahoo, kYouTube, kAmazon, kReddit, kTwitter, kX };

bool ends_with_subdomain_of(std::string_view host, std::string_view engine_host) {
  return host.size() > engine_host.size() && host[host.size() - engine_host.size() - 1] == '.' &&
         host.ends_with(engine_host);
}

bool is_host(std::string_view host, Engine e) { return host == SEARCH_ENGINES[e].engine_host; }

bool results_path(std::string_view host, std::string_view path) {
  if (is_host(host, kGoogle) || ends_with_subdomain_of(host, SEARCH_ENGINES[kGoogle].engine_host))
    return path == "/" || path == "/search" || path.starts_with("/search/");
  if (is_host(host, kBing)) return path == "/search" || path.starts_with("/search/");
  if (is_host(host, kDuckDuckGo)) return path == "/" || path == "/html" || path == "/html/";
  if (is_host(host, kBrave) || is_host(host, kYahoo)) return path.starts_with("/search");
  if (is_host(host, kYouTube)) return path == "/results";
  if (is_host(host, kAmazon)) return path == "/s" || path.starts_with("/s/");
  if (is_host(host, kReddit)) return path == "/search" || path == "/search/";
  if (is_host(host, kTwitter) || is_host(host, kX)) return path == "/search";
  return false;
}

}  // namespace

const SearchEngine* find_search_engine(std::string_view host) {
  for (const SearchEngine& e : SEARCH_ENGINES) {
    // A host that ends in another byte can neither be nor end with this one.
    if (host.empty() || host.back() != e.engine_host.back()) continue;
    if (host == e.engine_host || ends_with_subdomain_of(host, e.engine_host)) return &e;
  }
  return nullptr;
}

const SearchEngine* is_search_results_page(const SearchEngine* engine, std::string_view host,
                                           std::string_view path) {
  if (!engine) return nullptr;
  return results_path(host, path) ? engine : nullptr;
}

std::optional<std::string> normalize_search_query(std::optional<std::string> value) {
  if (!value) return value;
  const std::string_view trimmed = trim_white_space(*value);
  if (trimmed.empty()) return value;
  // Compared ASCII-lower-cased, byte by byte.
  auto begins_with = [&](std::string_view prefix) {
    if (trimmed.size() < prefix.size()) return false;
    for (size_t k = 0; k < prefix.size(); ++k) {
      char c = trimmed[k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[k]) return false;
    }
    return true;
  };
  for (std::string_view prefix : {"http://", "https://", "ftp://", "//", "www."})
    if (begins_with(prefix)) return std::nullopt;
  return value;
}

}  // namespace corvane
