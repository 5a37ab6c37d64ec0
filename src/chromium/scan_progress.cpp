/*
 * Builds scan-progress events and turns them into JSON text for the page. The two helpers fill a
 * ScanProgress for the common shapes. write_scan_progress renders the event member by member, and
 * send_progress renders it and emits it, dropping any delivery failure.
 */
#include "chromium/scan_progress.h"

#include <nlohmann/json.hpp>

#include "lib/app_handle.h"
#include "lib/json_text.h"

namespace corvane {

namespace {

const char* status_text(ProgressStatus s) {
  switch (s) {
    case ProgressStatus::started:
      return "started";
    case ProgressStatus::active:
      return "active";
    case ProgressStatus::done:
      return "done";
  }
  // Reached only by a value outside the three enumerators, such as a byte cast into the enum,
  // which is then reported as "active".
  return "active";
}

}  // namespace

ScanProgress progress_active(const char* stage, std::string label, std::string path) {
  ScanProgress p;
  p.stage = stage;
  p.status = ProgressStatus::active;
  p.label = std::move(label);
  p.path = std::move(path);
  return p;
}

ScanProgress progress_status(const char* stage, ProgressStatus status, std::optional<std::string> label) {
  ScanProgress p;
  p.stage = stage;
  p.status = status;
  p.label = std::move(label);
  return p;
}

std::string write_scan_progress(const ScanProgress& p) {
  // An ordered object keeps insertion order, so keys always come out as stage, status, label,
  // path, counts.
  nlohmann::ordered_json j;
  j["stage"] = p.stage;
  if (p.status) j["status"] = status_text(*p.status);
  if (p.label) j["label"] = *p.label;
  if (p.path) j["path"] = *p.path;
  if (!p.counts.empty()) {
    nlohmann::ordered_json c = nlohmann::ordered_json::object();
    const ProgressCounts& k = p.counts;
    // Counters follow this fixed order whatever order they were set in, and a zero is present, so
    // it is written.
    if (k.urls) c["urls"] = *k.urls;
    if (k.files) c["files"] = *k.files;
    if (k.cookies) c["cookies"] = *k.cookies;
    if (k.passwords) c["passwords"] = *k.passwords;
    if (k.ai_prompts) c["ai_prompts"] = *k.ai_prompts;
    if (k.trackers) c["trackers"] = *k.trackers;
    // Widened so the score is written as a number from 0 to 255.
    if (k.privacy_score) c["privacy_score"] = static_cast<unsigned>(*k.privacy_score);
    j["counts"] = std::move(c);
  }
  return dump_json(j);
}

void send_progress(AppHandle* app, const ScanProgress& p) {
  if (!app) return;
  try {
    (void)app->emit(kScanProgressEvent, write_scan_progress(p));  // a failed delivery is ignored
  } catch (...) {
    // An emitter that throws is treated like one that reports an error.
  }
}

}  // namespace corvane
