/*
 * Builds the JSON forms of prompt scan records. `prompt_hit_json` maps one hit to an object.
 * `prompt_scan_result_json` puts one such object per hit into the `flagged` array, then adds the
 * two totals and the two count lists. `write_prompt_scan_result` turns that object into text
 * through `dump_json`. Using `ordered_json` throughout is what keeps keys in the order they are
 * assigned here.
 */
#include "ai_prompts/prompt_records.h"

#include "lib/json_text.h"

namespace corvane {

namespace {

// Chooses between the held value and a JSON null at run time, so an unset `project`, `session_id`
// or `timestamp_unix` still writes its key with a null value rather than leaving the key out.
template <class T>
nlohmann::ordered_json or_null(const std::optional<T>& v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json prompt_hit_json(const PromptHit& hit) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["source"] = hit.source;
  j["source_label"] = hit.source_label;
  j["source_emoji"] = hit.source_emoji;
  j["project"] = or_null(hit.project);
  j["session_id"] = or_null(hit.session_id);
  j["prompt"] = hit.prompt;
  j["timestamp_unix"] = or_null(hit.timestamp_unix);
  j["category"] = hit.category;
  j["category_emoji"] = hit.category_emoji;
  j["score"] = hit.score;
  j["reason"] = hit.reason;
  return j;
}

nlohmann::ordered_json prompt_scan_result_json(const PromptScanResult& result) {
  nlohmann::ordered_json flagged = nlohmann::ordered_json::array();
  for (const PromptHit& hit : result.flagged) flagged.push_back(prompt_hit_json(hit));
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["flagged"] = std::move(flagged);
  j["total_prompts_scanned"] = result.total_prompts_scanned;
  j["total_files_scanned"] = result.total_files_scanned;
  j["category_counts"] = name_counts_json(result.category_counts);
  j["source_counts"] = name_counts_json(result.source_counts);
  return j;
}

std::string write_prompt_scan_result(const PromptScanResult& result) {
  return dump_json(prompt_scan_result_json(result));
}

}  // namespace corvane
