#include "sensitivity/classify_records.h"

#include "lib/json_text.h"

namespace corvane {

void write_score_field(nlohmann::ordered_json& object, uint8_t score) {
  object["score"] = static_cast<uint64_t>(score);
}

nlohmann::ordered_json sensitive_hit_json(const SensitiveHit& hit) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["url"] = hit.url;
  j["title"] = hit.title;
  j["host"] = hit.host;
  j["last_visit_unix"] = hit.last_visit_unix ? nlohmann::ordered_json(*hit.last_visit_unix) : nullptr;
  j["browser"] = hit.browser;
  j["category"] = hit.category;
  j["emoji"] = hit.emoji;
  write_score_field(j, hit.score);
  j["reason"] = hit.reason;
  return j;
}

std::string write_sensitive_hit(const SensitiveHit& hit) { return dump_json(sensitive_hit_json(hit)); }

std::string write_classify_result(const ClassifyResult& result) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  nlohmann::ordered_json flagged = nlohmann::ordered_json::array();
  for (const SensitiveHit& h : result.flagged) flagged.push_back(sensitive_hit_json(h));
  j["flagged"] = std::move(flagged);
  j["total_urls_scanned"] = result.total_urls_scanned;
  j["category_counts"] = name_counts_json(result.category_counts);
  j["used_foundation_models"] = result.used_foundation_models;
  return dump_json(j);
}

}  // namespace corvane
