// The AI prompt classification run: the body of `classify_ai_prompts`.
//
// One run collects prompt-like texts that fall into a sensitivity category,
// in this order: the count of ChatGPT's encrypted conversation cache (one
// finding), Claude desktop's IndexedDB files, seven AI app cache folders,
// four AI app folders in the per-user temporary area (the macOS locations
// under the home folder and /private/var/folders), then the browsers' AI
// traces. It is bounded by an 8-second deadline and a cap of 500 findings
// (the stop rule, tested at fixed points; both soft). It then sorts the
// findings (score, then newest timestamp, then collection order), keeps the
// first of each prompt text, counts them per category and per source label,
// and cuts the list to `top_n`. With an application handle it sends three
// "ai_prompts" progress events: started, active (files and prompts counts),
// done. The run never fails.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ai_history/ai_app_bundles.h"
#include "ai_history/user_temp_cache_dir.h"
#include "ai_prompts/prompt_records.h"
#include "ai_prompts/scan_deadline.h"
#include "lib/app_handle.h"
#include "lib/command_table.h"

namespace corvane {

inline constexpr int64_t kPromptScanBudgetNs = 8'000'000'000;

// One AI app folder that the run walks for prompts.
struct PromptSourceDir {
  std::string path;  // cache table: relative to home; temp table: folder name in the temp area
  std::string_view label;
  std::string_view emoji;
  std::string_view source;
};

// The seven cache folders (PROMPT_CACHE_DIRS) and the four temporary-area
// folders (PROMPT_TEMP_DIRS) of the AI desktop apps, in search order.
std::array<PromptSourceDir, 7> prompt_cache_dirs();
std::array<PromptSourceDir, 4> prompt_temp_dirs();

// What a run may be pointed at other than the real machine: the clock its
// deadline is read from and the root of the per-user temporary folders.
struct PromptScanSetup {
  const MonotonicClock* clock = nullptr;  // null: the system's monotonic clock
  std::string temp_folders_root = kUserTempFoldersRoot;
};

PromptScanResult classify_ai_prompts_blocking(AppHandle* app, uint32_t top_n);
PromptScanResult classify_ai_prompts_blocking(AppHandle* app, uint32_t top_n, const PromptScanSetup& setup);

// The command body: the run's result as JSON text.
Answer classify_ai_prompts(std::shared_ptr<AppHandle> app, uint32_t top_n);

// Stable sort: higher score first; on equal scores a finding with a
// timestamp before one without, later timestamps first; otherwise as collected.
void sort_prompt_findings(std::vector<PromptHit>& hits);

// Sorts, drops repeated prompt texts (keeping the first), counts per category
// and per source label, then cuts `flagged` to `top_n` (counts stay).
void finish_prompt_scan(PromptScanResult& result, uint32_t top_n);

// "YYYY-MM-DD" (UTC) of non-negative Unix seconds; the year has at least four digits.
std::string utc_date_text(int64_t unix_seconds);

}  // namespace corvane
