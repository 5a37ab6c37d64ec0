// The URL classifier's records and their JSON forms.
//
// `SensitiveHit` is one flagged history row, `ClassifyResult` the answer of
// the `classify_history` command. Each is written as one compact JSON object
// with its members in declaration order; an absent `last_visit_unix` is null,
// never left out. Texts that are not valid UTF-8 have their bad bytes
// replaced; writing never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chromium/name_count.h"

namespace corvane {

struct SensitiveHit {
  std::string url;                         // the visited address as stored
  std::string title;                       // as stored; empty when there is none
  std::string host;                        // without leading "www." repetitions
  std::optional<int64_t> last_visit_unix;  // seconds since 1970; none for no time
  std::string browser;                     // browser display name
  std::string category;                    // the category's name
  std::string emoji;
  uint8_t score = 0;                       // the category's weight
  std::string reason;                      // the category's description
  friend bool operator==(const SensitiveHit&, const SensitiveHit&) = default;
};

struct ClassifyResult {
  std::vector<SensitiveHit> flagged;      // at most topN, one per site, in rank order
  uint64_t total_urls_scanned = 0;        // history rows read from every store
  std::vector<NameCount> category_counts;  // of `flagged`, largest count first
  bool used_foundation_models = false;     // always false: the rules alone classify
};

// Adds the key "score" with an unsigned integer to `object`.
void write_score_field(nlohmann::ordered_json& object, uint8_t score);

nlohmann::ordered_json sensitive_hit_json(const SensitiveHit& hit);
std::string write_sensitive_hit(const SensitiveHit& hit);
std::string write_classify_result(const ClassifyResult& result);

}  // namespace corvane
