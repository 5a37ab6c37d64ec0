// Time of `url::parse_into` per address over a list shaped like a browser
// history: http/https pages with paths and queries, searches, a few addresses
// with percent-escapes, upper case, ports, non-ASCII paths and IDN hosts.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "url/url.h"

namespace {

using namespace corvane;

// Builds 4096 addresses from fixed seed 7, so every run and both benchmarks parse the same list;
// `rng() % 16` picks the kind, so cases 0–1 (searches) come up about 1 time in 8, cases 2–7 about
// 1 in 16 each, and the default pages about half the time.
std::vector<std::string> make_urls() {
  std::mt19937 rng(7);
  const char* sites[] = {"www.wikipedia.org", "news.ycombinator.com", "github.com", "www.nytimes.com",
                         "stackoverflow.com", "docs.python.org", "www.bbc.co.uk", "mail.example.com",
                         "www.amazon.com", "www.youtube.com", "maps.example.org", "shop.example.co.uk"};
  // Some terms are already escaped (`%20`, `+`) and two hold a raw space, so the query parser
  // meets all three forms.
  const char* words[] = {"weather", "recipe", "train+times", "rehab", "python%20list%20sort", "tax return",
                         "football", "holiday", "laptop+review", "news", "poker", "pregnancy test"};
  std::vector<std::string> urls;
  for (int i = 0; i < 4096; ++i) {
    std::string url;
    switch (rng() % 16) {
      case 0:
      case 1:
        url = "https://www.google.com/search?q=" + std::string(words[rng() % std::size(words)]) +
              "&hl=en&source=hp&ei=" + std::to_string(rng());
        break;
      case 2:
        url = "https://www.youtube.com/results?search_query=" + std::string(words[rng() % std::size(words)]);
        break;
      case 3:
        url = "https://www.reddit.com/r/personalfinance/comments/" + std::to_string(i) + "/#comments";
        break;
      case 4:
        url = "http://localhost:8080/api/v1/items/" + std::to_string(i) + "?debug=1";
        break;
      case 5:
        // Raw UTF-8 bytes with no percent-escape give a non-ASCII path.
        url = "https://de.wikipedia.org/wiki/M\xC3\xBCnchen";
        break;
      case 6:
        // Upper-case scheme and host, `.` and `..` segments and quotes in the query exercise
        // normalisation.
        url = "HTTPS://Example.COM/a/./b/../c?x='y'";
        break;
      case 7:
        // The literal is split because `c` is a hex digit: written as one, `\xBCcher` would be
        // read as a single longer escape.
        url = "https://b\xC3\xBC" "cher.example/katalog?seite=2";
        break;
      default:
        url = "https://" + std::string(sites[rng() % std::size(sites)]) + "/articles/" +
              std::to_string(rng() % 100000) + "/some-readable-slug-for-the-page?ref=home&utm_source=feed";
    }
    urls.push_back(std::move(url));
  }
  return urls;
}

void ParseInto(benchmark::State& state) {
  // The list is built before the timed loop, and one `Url` is reused, so only `parse_into` itself
  // is measured.
  const std::vector<std::string> urls = make_urls();
  url::Url parsed;
  std::size_t i = 0;
  for (auto _ : state) {
    bool ok = url::parse_into(urls[i], parsed);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(parsed);
    // Wraps at the list's end so each iteration parses exactly one address.
    if (++i == urls.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void ParseIntoTypical(benchmark::State& state) {
  // Only the plain http/https addresses most of a history is made of.
  std::vector<std::string> urls;
  // The temporary list lives for the whole loop, so moving kept strings out of it is allowed; the
  // prefixes also keep the Google, YouTube and Reddit addresses.
  for (std::string& u : make_urls()) {
    if (u.rfind("https://www.", 0) == 0 || u.rfind("https://news", 0) == 0) urls.push_back(std::move(u));
  }
  url::Url parsed;
  std::size_t i = 0;
  for (auto _ : state) {
    bool ok = url::parse_into(urls[i], parsed);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(parsed);
    if (++i == urls.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

BENCHMARK(ParseInto);
BENCHMARK(ParseIntoTypical);

BENCHMARK_MAIN();
