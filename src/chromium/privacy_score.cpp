/*
 * Turns a MultiScan's totals, its browsers' tracker lists and their history spans into one score
 * from 0 to 100, and reports progress to the app around the computation. The command reads the
 * JSON argument first and calls the scorer only when it parses, so a refused argument sends no
 * events.
 */
#include "chromium/privacy_score.h"

#include <algorithm>

#include "chromium/scan_progress.h"
#include "chromium/scan_records_json.h"

namespace corvane {

namespace {

// A quotient of a total, truncated, then capped.
uint64_t capped_penalty(uint64_t total, uint64_t divisor, uint64_t cap) { return std::min(total / divisor, cap); }

}  // namespace

uint8_t privacy_score(AppHandle* app, MultiScan scan) {
  send_progress(app, progress_status(kStageScore, ProgressStatus::started, "Computing privacy score"));

  uint64_t tracker_entries = 0;
  double span = 0.0;
  for (const BrowserScan& b : scan.browsers) {
    tracker_entries += b.top_trackers.size();
    // A browser without a span is passed over; a negative or NaN span never
    // lowers the largest one.
    if (b.history_years_span && *b.history_years_span > span) span = *b.history_years_span;
  }

  // Penalties top out at 40+20+20+8 = 88, so the int32 cast below stays small. For example, 12345
  // history rows give 12, and 450 third-party cookies give 22, capped to 20.
  const uint64_t penalties = capped_penalty(scan.total_history, 1000, 40) +
                             capped_penalty(scan.total_cookies, 200, 20) +
                             capped_penalty(scan.total_third_party, 20, 20) + std::min<uint64_t>(tracker_entries, 8);
  const int32_t base = scan.total_passwords == 0 ? 100 : 94;
  int32_t score = base - static_cast<int32_t>(penalties);
  if (scan.total_autofill != 0) score -= 4;
  // Each threshold the span reaches costs 4: a span of 4.2 reaches 1 and 3, losing 8.
  for (double threshold : {1.0, 3.0, 5.0})
    if (span >= threshold) score -= 4;
  score = std::clamp(score, 0, 100);
  const auto result = static_cast<uint8_t>(score);

  ScanProgress known;
  known.stage = kStageScore;
  known.status = ProgressStatus::active;
  known.counts.privacy_score = result;
  send_progress(app, known);
  send_progress(app, progress_status(kStageScore, ProgressStatus::done));
  return result;
}

Result<std::string, ArgError> privacy_score_command(AppHandle& app, const nlohmann::json& scan) {
  Result<MultiScan, ArgError> read = read_multi_scan_argument(scan);
  if (!read.ok()) return fail(std::move(read.error()));
  return std::to_string(privacy_score(&app, std::move(read.value())));
}

}  // namespace corvane
