// Rank order, one hit per site, cut and counts.
#include "sensitivity/hit_ranking.h"

#include <random>
#include <unordered_set>

#include <gtest/gtest.h>

#include "sensitivity/site_key.h"

namespace corvane {
namespace {

SensitiveHit hit(std::string url, uint8_t score, std::optional<int64_t> t, std::string host = "",
                 std::string category = "C") {
  SensitiveHit h;
  h.url = std::move(url);
  h.score = score;
  h.last_visit_unix = t;
  h.host = std::move(host);
  h.category = std::move(category);
  return h;
}

std::vector<std::string> urls_of(const std::vector<SensitiveHit>& hits) {
  std::vector<std::string> out;
  for (const SensitiveHit& h : hits) out.push_back(h.url);
  return out;
}

TEST(SortFlaggedUrls, ScoreThenNewestThenReadingOrder) {
  std::vector<SensitiveHit> hits = {
      hit("a", 7, std::nullopt), hit("b", 7, 5),  hit("c", 10, 1), hit("d", 7, 9),
      hit("e", 7, 5),            hit("f", 7, std::nullopt),       hit("g", 8, -3), hit("h", 8, std::nullopt),
  };
  sort_flagged_urls(hits);
  EXPECT_EQ(urls_of(hits), (std::vector<std::string>{"c", "g", "h", "d", "b", "e", "a", "f"}));
}

TEST(RankHits, OnePerSiteByRegistrableDomain) {
  std::vector<SensitiveHit> hits = {
      hit("1", 7, 10, "tinder.com", "Dating"),    hit("2", 7, 20, "www.tinder.com", "Dating"),
      hit("3", 7, 15, "go.tinder.com", "Dating"), hit("4", 7, 5, "a.bbc.co.uk", "Dating"),
      hit("5", 7, 6, "b.bbc.co.uk", "Gambling"),  hit("6", 7, 1, "", "Gambling"),
      hit("7", 7, 0, "", "Gambling"),             hit("8", 7, 3, "localhost", "Gambling"),
  };
  ClassifyResult r = rank_hits(hits, 99, 8);
  EXPECT_EQ(urls_of(r.flagged), (std::vector<std::string>{"2", "5", "8", "6"}));
  EXPECT_EQ(r.category_counts, (std::vector<NameCount>{{"Gambling", 3}, {"Dating", 1}}));
  EXPECT_EQ(r.total_urls_scanned, 99u);
  EXPECT_FALSE(r.used_foundation_models);

  r = rank_hits(hits, 99, 0);
  EXPECT_TRUE(r.flagged.empty());
  EXPECT_TRUE(r.category_counts.empty());
}

// The rule written out step by step: sort every hit, keep the first of each
// site, cut.
std::vector<std::string> rank_by_the_steps(std::vector<SensitiveHit> hits, uint32_t top_n) {
  sort_flagged_urls(hits);
  std::unordered_set<std::string> sites;
  std::vector<std::string> out;
  for (const SensitiveHit& h : hits) {
    if (!sites.insert(registrable_domain(h.host)).second) continue;
    if (out.size() < top_n) out.push_back(h.url);
  }
  return out;
}

TEST(RankHits, SameAsSortingEveryHitThenDroppingRepeats) {
  std::mt19937 rng(7);
  const char* hosts[] = {"a.com", "www.a.com", "x.a.com", "b.co.uk", "y.b.co.uk", "c.org", "", "localhost"};
  for (int round = 0; round < 300; ++round) {
    std::vector<SensitiveHit> hits;
    int n = static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i) {
      std::optional<int64_t> t;
      if (rng() % 4) t = static_cast<int64_t>(rng() % 5);
      hits.push_back(hit(std::to_string(i), static_cast<uint8_t>(5 + rng() % 3), t, hosts[rng() % std::size(hosts)]));
    }
    uint32_t top_n = rng() % 6;
    ASSERT_EQ(urls_of(rank_hits(hits, 0, top_n).flagged), rank_by_the_steps(hits, top_n)) << round;
  }
}

TEST(RanksBefore, Order) {
  EXPECT_TRUE(ranks_before(8, std::nullopt, 7, 100));
  EXPECT_TRUE(ranks_before(7, 5, 7, 4));
  EXPECT_TRUE(ranks_before(7, -5, 7, std::nullopt));
  EXPECT_FALSE(ranks_before(7, std::nullopt, 7, -5));
  EXPECT_FALSE(ranks_before(7, 5, 7, 5));
  EXPECT_FALSE(ranks_before(7, std::nullopt, 7, std::nullopt));
}

}  // namespace
}  // namespace corvane
