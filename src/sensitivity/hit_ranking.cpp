#include "sensitivity/hit_ranking.h"

#include <algorithm>

#include "sensitivity/site_key.h"

namespace corvane {

bool ranks_before(uint8_t score, std::optional<int64_t> time, uint8_t other_score,
                  std::optional<int64_t> other_time) {
  if (score != other_score) return score > other_score;
  if (time && other_time) return *time > *other_time;
  return time.has_value() && !other_time.has_value();
}

void sort_flagged_urls(std::vector<SensitiveHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const SensitiveHit& a, const SensitiveHit& b) {
    return ranks_before(a.score, a.last_visit_unix, b.score, b.last_visit_unix);
  });
}

ClassifyResult HitRanking::finish(uint64_t rows_read, uint32_t top_n) && {
  // Rank order, reading order between equals: the order a stable sort of all
  // hits would give the survivors.
  std::sort(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) {
    if (ranks_before(a.hit.score, a.hit.last_visit_unix, b.hit.score, b.hit.last_visit_unix)) return true;
    if (ranks_before(b.hit.score, b.hit.last_visit_unix, a.hit.score, a.hit.last_visit_unix)) return false;
    return a.order < b.order;
  });
  ClassifyResult result;
  result.total_urls_scanned = rows_read;
  const size_t keep = std::min<size_t>(kept_.size(), top_n);
  result.flagged.reserve(keep);
  for (size_t i = 0; i < keep; ++i) result.flagged.push_back(std::move(kept_[i].hit));
  // At most nineteen names: a short list stands in for a map.
  for (const SensitiveHit& h : result.flagged) {
    auto it = std::find_if(result.category_counts.begin(), result.category_counts.end(),
                           [&](const NameCount& c) { return c.name == h.category; });
    if (it == result.category_counts.end())
      result.category_counts.push_back({h.category, 1});
    else
      ++it->count;
  }
  sort_counts_desc(result.category_counts);
  result.used_foundation_models = false;
  return result;
}

ClassifyResult rank_hits(std::vector<SensitiveHit> hits, uint64_t rows_read, uint32_t top_n) {
  HitRanking ranking;
  for (SensitiveHit& h : hits)
    ranking.offer(registrable_domain_of(h.host), h.score, h.last_visit_unix, [&] { return std::move(h); });
  return std::move(ranking).finish(rows_read, top_n);
}

}  // namespace corvane
