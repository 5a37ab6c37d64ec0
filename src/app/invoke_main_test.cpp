// Runs the built corvane-invoke binary as a user of it would.
#include <gtest/gtest.h>

#include "testing/invoke_runner.h"
#include "testing/temp_tree.h"

namespace {

using corvane::testing::run_invoke;

// Command names are matched case-sensitively, so "scan_Browsers" is not found: the text goes to
// standard error with exit 1 and nothing goes to standard output.
TEST(InvokeRunner, UnknownCommandExitsOneWithText) {
  auto r = run_invoke("scan_Browsers");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Command scan_Browsers not found\n");
  EXPECT_EQ(r.out, "");
}

// With no main window, tray_hide_window still answers null, while start_window_drag is rejected
// with text naming the missing window.
TEST(InvokeRunner, WindowCommandsWithoutAWindow) {
  auto hide = run_invoke("tray_hide_window");
  EXPECT_EQ(hide.exit_code, 0);
  EXPECT_EQ(hide.out, "null\n");
  auto drag = run_invoke("start_window_drag '{}'");
  EXPECT_EQ(drag.exit_code, 1);
  EXPECT_NE(drag.err.find("no window"), std::string::npos);
}

TEST(InvokeRunner, UsageErrors) {
  EXPECT_EQ(run_invoke("").exit_code, 2);
  EXPECT_EQ(run_invoke("tray_hide_window '{not json'").exit_code, 2);
  EXPECT_EQ(run_invoke("tray_hide_window --events").exit_code, 2);
  EXPECT_EQ(run_invoke("tray_hide_window --bytes").exit_code, 0);
}

// The events file is opened with "w" before the command runs, so it exists, empty, even when no
// event is written.
TEST(InvokeRunner, EventsFileIsCreatedEvenWhenNothingIsSent) {
  corvane::testing::TempTree t;
  auto r = run_invoke("tray_hide_window --events " + t.path("ev.jsonl"));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(corvane::testing::slurp(t.path("ev.jsonl")), "");
}

}  // namespace
