// The browser scan's records: the whole result (`MultiScan`), one browser
// (`BrowserScan`) and the small list records inside it.
//
// Plain values with owned members; fields in declaration order, which is also
// the order of their JSON keys. Times are whole seconds since 1970 (UTC).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct TopSite {
  std::string host;
  uint64_t visit_count = 0;
  friend bool operator==(const TopSite&, const TopSite&) = default;
};

struct TopTracker {
  std::string host;
  uint64_t cookie_count = 0;
  friend bool operator==(const TopTracker&, const TopTracker&) = default;
};

struct RecentVisit {
  std::string url;
  std::string title;
  std::optional<int64_t> last_visit_unix;
  friend bool operator==(const RecentVisit&, const RecentVisit&) = default;
};

struct RecentSearch {
  std::string query;
  std::optional<int64_t> last_used_unix;
  friend bool operator==(const RecentSearch&, const RecentSearch&) = default;
};

struct BrowserScan {
  std::string browser;
  bool installed = false;
  std::optional<std::string> profile_path;
  uint64_t history_total = 0;
  std::optional<int64_t> history_oldest_unix;
  std::optional<int64_t> history_newest_unix;
  std::optional<double> history_years_span;
  std::vector<TopSite> top_sites;
  std::vector<RecentVisit> recent_visits;
  std::vector<RecentSearch> recent_searches;
  uint64_t cookies_total = 0;
  uint64_t cookies_unique_domains = 0;
  uint64_t cookies_third_party_estimate = 0;
  std::vector<TopTracker> top_trackers;
  uint64_t passwords_count = 0;
  uint64_t autofill_entries = 0;
  std::vector<std::string> warnings;
  friend bool operator==(const BrowserScan&, const BrowserScan&) = default;
};

struct MultiScan {
  std::vector<BrowserScan> browsers;
  uint64_t total_history = 0;
  uint64_t total_cookies = 0;
  uint64_t total_third_party = 0;
  uint64_t total_passwords = 0;
  uint64_t total_autofill = 0;
  uint32_t installed_count = 0;
  friend bool operator==(const MultiScan&, const MultiScan&) = default;
};

}  // namespace corvane
