// Search engines, results pages and the address-like query filter.
#include "sensitivity/search_engines.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

std::string_view host_of(const SearchEngine* e) { return e ? e->engine_host : "(none)"; }

TEST(SearchEngines, TableOrderAndParameters) {
  const std::string_view params[] = {"q", "q", "q", "q", "p", "search_query", "k", "q", "q", "q"};
  ASSERT_EQ(SEARCH_ENGINES.size(), std::size(params));
  for (size_t i = 0; i < SEARCH_ENGINES.size(); ++i) {
    EXPECT_EQ(SEARCH_ENGINES[i].query_param, params[i]) << i;
    EXPECT_FALSE(SEARCH_ENGINES[i].engine_host.starts_with("www.")) << i;
  }
}

TEST(FindSearchEngine, HostOrSubdomain) {
  struct Case {
    std::string_view host, want;
  };
  const Case cases[] = {
      {"google.com", "google.com"},
      {"news.google.com", "google.com"},
      {"m.youtube.com", "youtube.com"},
      {"x.com", "x.com"},
      {"mobile.x.com", "x.com"},
      {"box.com", "(none)"},         // a suffix without the "." does not count
      {"notgoogle.com", "(none)"},
      {"google.com.evil", "(none)"},
      {"GOOGLE.COM", "(none)"},      // exact bytes
      {"", "(none)"},
      {"brave.com", "(none)"},
      {"search.brave.com", "search.brave.com"},
      {"yahoo.com", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(host_of(find_search_engine(c.host)), c.want) << c.host;
}

TEST(IsSearchResultsPage, PathsPerEngine) {
  struct Case {
    std::string_view host, path;
    bool want;
  };
  const Case cases[] = {
      {"google.com", "/", true},
      {"google.com", "/search", true},
      {"google.com", "/search/about", true},
      {"google.com", "/searchbyimage", false},
      {"google.com", "/maps", false},
      {"images.google.com", "/search", true},  // Google alone accepts subdomains
      {"bing.com", "/search", true},
      {"bing.com", "/search/x", true},
      {"bing.com", "/", false},
      {"cn.bing.com", "/search", false},
      {"duckduckgo.com", "/", true},
      {"duckduckgo.com", "/html", true},
      {"duckduckgo.com", "/html/", true},
      {"duckduckgo.com", "/html/x", false},
      {"search.brave.com", "/searchbyimage", true},  // anything beginning with "/search"
      {"search.brave.com", "/", false},
      {"search.yahoo.com", "/search;_ylt=x", true},
      {"youtube.com", "/results", true},
      {"youtube.com", "/results/", false},
      {"m.youtube.com", "/results", false},
      {"amazon.com", "/s", true},
      {"amazon.com", "/s/ref=x", true},
      {"amazon.com", "/sx", false},
      {"reddit.com", "/search", true},
      {"reddit.com", "/search/", true},
      {"reddit.com", "/search/x", false},
      {"old.reddit.com", "/search", false},
      {"twitter.com", "/search", true},
      {"x.com", "/search", true},
      {"x.com", "/search/", false},
  };
  for (const Case& c : cases) {
    const SearchEngine* row = find_search_engine(c.host);
    ASSERT_NE(row, nullptr) << c.host;
    EXPECT_EQ(is_search_results_page(row, c.host, c.path) == row, c.want) << c.host << c.path;
    if (!c.want) {
      EXPECT_EQ(is_search_results_page(row, c.host, c.path), nullptr);
    }
  }
  EXPECT_EQ(is_search_results_page(nullptr, "google.com", "/search"), nullptr);
  EXPECT_EQ(is_search_results_page(nullptr, "example.com", "/"), nullptr);
}

TEST(NormalizeSearchQuery, DropsAddressLikeValues) {
  struct Case {
    std::optional<std::string> in, want;
  };
  const std::optional<std::string> none;
  const Case cases[] = {
      {none, none},
      {"rehab centers", "rehab centers"},
      {"  Mixed Case  ", "  Mixed Case  "},  // returned as it came in
      {"   ", "   "},                       // blank passes unchanged
      {"", ""},
      {"https://example.com", none},
      {"  HTTP://example.com", none},
      {"ftp://x", none},
      {"//x", none},
      {"WWW.example.com", none},
      {"\xC2\xA0www.x", none},  // Unicode white space is trimmed first
      {"what is www.x", "what is www.x"},
      {"http:/x", "http:/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_search_query(c.in), c.want) << c.in.value_or("(none)");
}

}  // namespace
}  // namespace corvane
