// The tracker list and its containment test.
#include "chromium/tracker_domains.h"

#include <set>

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(TrackerDomains, FortyThreeDistinctLowerCaseDomains) {
  std::set<std::string_view> seen(TRACKER_DOMAINS.begin(), TRACKER_DOMAINS.end());
  EXPECT_EQ(seen.size(), 43u);
  for (std::string_view d : TRACKER_DOMAINS) {
    EXPECT_NE(d.find('.'), std::string_view::npos) << d;
    for (char ch : d) EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << d;
  }
  // Entries that are subdomains of another entry stay in the list.
  EXPECT_EQ(TRACKER_DOMAINS[5], "connect.facebook.net");
  EXPECT_EQ(TRACKER_DOMAINS[4], "facebook.net");
  EXPECT_EQ(TRACKER_DOMAINS[34], "bat.bing.com");
  EXPECT_EQ(TRACKER_DOMAINS[33], "bing.com");
}

TEST(TrackerDomains, PlainCaseSensitiveContainment) {
  struct Case {
    const char* host;
    bool tracker;
  } cases[] = {
      {"doubleclick.net", true},
      {"stats.g.doubleclick.net", true},
      {"doubleclick.net.example", true},     // followed by a further label
      {"notdoubleclick.net", true},          // preceded by other letters
      {"bat.bing.com", true},                // holds two entries
      {"Doubleclick.net", false},            // case matters
      {"double-click.net", false},
      {"example.com", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_tracker_host(c.host), c.tracker) << c.host;
}

}  // namespace
}  // namespace corvane
