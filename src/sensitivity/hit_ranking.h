// Ranking of flagged history rows, one per site.
//
// Rank order: score descending, then visit time descending, a hit without a
// time after every hit with one of the same score; hits equal in both keep
// their reading order. Of several hits on one registrable domain only the one
// ranked first is kept; the list is then cut to `top_n` and the categories of
// the kept hits are counted (largest count first).
//
// `HitRanking` applies this while rows are read: it holds only the best hit
// of each site so far, which gives the same result as sorting every hit and
// dropping the later ones of each site, without keeping them all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sensitivity/classify_records.h"

namespace corvane {

// Whether a hit of (score, time) ranks strictly before one of (other_score, other_time).
bool ranks_before(uint8_t score, std::optional<int64_t> time, uint8_t other_score, std::optional<int64_t> other_time);

// Stable sort in rank order.
void sort_flagged_urls(std::vector<SensitiveHit>& hits);

class HitRanking {
 public:
  // Offers the next hit in reading order; `make` builds it and is called only
  // when the hit becomes its site's best so far. `time` must equal the built
  // hit's `last_visit_unix`.
  template <class MakeHit>
  void offer(std::string_view site_key, uint8_t score, std::optional<int64_t> time, MakeHit&& make) {
    const uint64_t order = next_order_++;
    auto it = slot_of_site_.find(site_key);
    if (it == slot_of_site_.end()) {
      slot_of_site_.emplace(std::string(site_key), kept_.size());
      kept_.push_back({make(), order});
      return;
    }
    Kept& k = kept_[it->second];
    if (ranks_before(score, time, k.hit.score, k.hit.last_visit_unix)) k = {make(), order};
  }

  // The ranked, cut list with its category counts.
  ClassifyResult finish(uint64_t rows_read, uint32_t top_n) &&;

 private:
  struct Kept {
    SensitiveHit hit;
    uint64_t order;  // reading order of the hit now kept
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> slot_of_site_;
  std::vector<Kept> kept_;
  uint64_t next_order_ = 0;
};

// Ranks hits given in reading order (registrable domain of each `host`).
ClassifyResult rank_hits(std::vector<SensitiveHit> hits, uint64_t rows_read, uint32_t top_n);

}  // namespace corvane
