// The AI prompt classifier's records and their JSON forms.
//
// `PromptHit` is one flagged prompt: where its text came from, the text
// (at most 280 bytes plus "…"), and the sensitivity category it fell into.
// `PromptScanResult` is what a prompt scan builds: the sources append hits to
// `flagged` and add to the two totals while they run; the run fills the two
// count lists when it post-processes. Both own all their texts.
//
// The JSON writers emit keys in field order and write an absent optional as
// null; the count lists are arrays of [name, count] pairs.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "chromium/name_count.h"

namespace corvane {

struct PromptHit {
  std::string source;        // kind of store, e.g. "browser_ai_indexeddb"
  std::string source_label;  // e.g. "Claude (web) via Chrome"
  std::string source_emoji;
  std::optional<std::string> project;     // set for title and encrypted-cache findings
  std::optional<std::string> session_id;  // never set
  std::string prompt;
  std::optional<int64_t> timestamp_unix;  // set for title findings
  std::string category;
  std::string category_emoji;
  uint8_t score = 0;
  std::string reason;
  friend bool operator==(const PromptHit&, const PromptHit&) = default;
};

struct PromptScanResult {
  std::vector<PromptHit> flagged;
  uint64_t total_prompts_scanned = 0;
  uint64_t total_files_scanned = 0;
  std::vector<NameCount> category_counts;
  std::vector<NameCount> source_counts;
};

nlohmann::ordered_json prompt_hit_json(const PromptHit& hit);
nlohmann::ordered_json prompt_scan_result_json(const PromptScanResult& result);

// The result as compact JSON text (invalid UTF-8 in texts replaced, never thrown).
std::string write_prompt_scan_result(const PromptScanResult& result);

}  // namespace corvane
