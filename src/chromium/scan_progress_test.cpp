/*
 * Checks the JSON text of progress events, and that sending survives an emitter that throws and a
 * null application.
 */
#include "chromium/scan_progress.h"

#include <gtest/gtest.h>

#include "lib/app_handle.h"

namespace corvane {
namespace {

TEST(ScanProgressJson, OmitsAbsentMembersAndEmptyCounts) {
  EXPECT_EQ(write_scan_progress(progress_status(kStageBrowsers, ProgressStatus::done)),
            R"({"stage":"browsers","status":"done"})");
  EXPECT_EQ(write_scan_progress(progress_status(kStageUrlClassify, ProgressStatus::started, "URL sensitivity classifier")),
            R"({"stage":"url_classify","status":"started","label":"URL sensitivity classifier"})");
  // Empty strings are present values, so both keys are still written.
  EXPECT_EQ(write_scan_progress(progress_active(kStageBrowsers, "", "")),
            R"({"stage":"browsers","status":"active","label":"","path":""})");
  ScanProgress bare;
  bare.stage = kStageAiHistory;
  // A default record has no status, so only the stage appears.
  EXPECT_EQ(write_scan_progress(bare), R"({"stage":"ai_history"})");
}

TEST(ScanProgressJson, CountsInOrderZeroKept) {
  ScanProgress p;
  p.stage = kStageBrowsers;
  p.status = ProgressStatus::active;
  // Set out of order and with a zero, to show that counters follow the writer's fixed order and
  // that zero values are kept.
  p.counts.trackers = 3;
  p.counts.urls = 0;
  p.counts.passwords = 7;
  EXPECT_EQ(write_scan_progress(p), R"({"stage":"browsers","status":"active","counts":{"urls":0,"passwords":7,"trackers":3}})");
  ScanProgress s;
  s.stage = kStageScore;
  s.status = ProgressStatus::active;
  // The one-byte score comes out as the plain number 72.
  s.counts.privacy_score = 72;
  EXPECT_EQ(write_scan_progress(s), R"({"stage":"score","status":"active","counts":{"privacy_score":72}})");
}

// Counts its calls and always throws, so the test can see that emit was reached and that the
// exception was swallowed.
class ThrowingApp : public AppHandle {
 public:
  int calls = 0;
  std::optional<std::string> emit(std::string_view, const std::string&) override {
    ++calls;
    throw std::runtime_error("delivery failed");
  }
  std::shared_ptr<Window> get_main_window() override { return nullptr; }
};

TEST(ScanProgressSend, FailuresAreDiscarded) {
  ThrowingApp app;
  send_progress(&app, progress_status(kStageScore, ProgressStatus::started));
  // Exactly one emit call was made, and its exception did not escape send_progress.
  EXPECT_EQ(app.calls, 1);
  // A null application returns before any call, so nothing can fail.
  send_progress(nullptr, progress_status(kStageScore, ProgressStatus::started));
}

}  // namespace
}  // namespace corvane
