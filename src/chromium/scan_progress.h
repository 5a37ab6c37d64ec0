// The "scan-progress" event: what a running scan tells the page.
//
// A `ScanProgress` names its stage and, optionally, a status, a label, a path
// and running counters. Its JSON form omits every absent member and never
// writes an empty "counts" object. `send_progress` hands the event to the
// application; a delivery failure is discarded so that it never fails a scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

class AppHandle;

inline constexpr char kScanProgressEvent[] = "scan-progress";

inline constexpr char kStageBrowsers[] = "browsers";
inline constexpr char kStageScore[] = "score";
inline constexpr char kStageUrlClassify[] = "url_classify";
inline constexpr char kStageAiPrompts[] = "ai_prompts";
inline constexpr char kStageAiHistory[] = "ai_history";

enum class ProgressStatus : uint8_t { started = 0, active = 1, done = 2 };

struct ProgressCounts {
  std::optional<uint64_t> urls;
  std::optional<uint64_t> files;
  std::optional<uint64_t> cookies;
  std::optional<uint64_t> passwords;
  std::optional<uint64_t> ai_prompts;
  std::optional<uint64_t> trackers;
  std::optional<uint8_t> privacy_score;

  bool empty() const {
    return !urls && !files && !cookies && !passwords && !ai_prompts && !trackers && !privacy_score;
  }
  friend bool operator==(const ProgressCounts&, const ProgressCounts&) = default;
};

struct ScanProgress {
  const char* stage = kStageBrowsers;  // always one of the stage constants
  std::optional<ProgressStatus> status;
  std::optional<std::string> label;
  std::optional<std::string> path;
  ProgressCounts counts;
};

// An active event for one item: label and path both present, no counters.
ScanProgress progress_active(const char* stage, std::string label, std::string path);

// A stage event with only a status, and optionally a label.
ScanProgress progress_status(const char* stage, ProgressStatus status, std::optional<std::string> label = {});

// The event's JSON text, members in declaration order, absent ones left out.
std::string write_scan_progress(const ScanProgress& p);

// Sends the event to every listener of `app`; does nothing when `app` is null.
void send_progress(AppHandle* app, const ScanProgress& p);

}  // namespace corvane
